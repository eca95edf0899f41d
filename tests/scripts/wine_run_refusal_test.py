#!/usr/bin/env python3
"""The test runner (scripts/wine-run) refuses a program that is not a Windows
program: it exits 2 with its message and starts nothing. Wine would "run" a
Linux program and report success whatever it did, so a host program behind
the runner would hide its failures.
"""

import argparse
import os
import subprocess
import tempfile
import unittest

import run_tests

ARGUMENTS = argparse.Namespace()
# A program of the host, which marks that it ran.
HOST_PROGRAM = os.path.join(os.path.dirname(os.path.abspath(__file__)), "stubs", "refusal",
                            "host-program")


class Refusal(unittest.TestCase):
    def test_a_linux_program_is_refused_and_never_started(self):
        with tempfile.TemporaryDirectory() as directory:
            marker = os.path.join(directory, "ran")
            result = subprocess.run([ARGUMENTS.runner, HOST_PROGRAM, marker],
                                    capture_output=True, text=True,
                                    stdin=subprocess.DEVNULL, timeout=120)
            self.assertEqual(result.returncode, 2, result.stderr)
            self.assertIn("is not a Windows program", result.stderr)
            self.assertFalse(os.path.exists(marker), "the host program ran")


if __name__ == "__main__":
    run_tests.main(__doc__, ARGUMENTS, runner="the test runner, scripts/wine-run")
