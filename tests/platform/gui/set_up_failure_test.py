#!/usr/bin/env python3
"""An in-process test program whose set-up fails (its main form cannot be
made) fails, with the failure's own text, and reports no test at all: not
every test as skipped, as GoogleTest does for a global set-up that fails.

    set_up_failure_test.py PROGRAM RUNNER
"""

import argparse
import subprocess
import unittest

import run_tests
from polling import patience

ARGUMENTS = argparse.Namespace()


class SetUpFailure(unittest.TestCase):
    def test_fails_naming_the_failure_and_runs_no_test(self):
        ended = subprocess.run([ARGUMENTS.runner, ARGUMENTS.program],
                               stdin=subprocess.DEVNULL, capture_output=True,
                               text=True, timeout=patience(60))
        said = ended.stdout + ended.stderr
        self.assertNotEqual(ended.returncode, 0, said)
        self.assertIn("set-up-failure: set-up failed: the main form could not be "
                      "made: the form's planted failure", said)
        self.assertNotIn("SKIPPED", said)
        self.assertNotIn("[ RUN      ]", said)


if __name__ == "__main__":
    run_tests.main(__doc__, ARGUMENTS, program="set-up-failure.exe",
                   runner="the test runner, scripts/wine-run")
