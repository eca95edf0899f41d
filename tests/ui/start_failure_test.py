#!/usr/bin/env python3
"""A start that cannot make the window is no success: Torvanel.exe started
where Wine has no screen to give it (no DISPLAY) makes no window, and exits
with a code other than 0, at once.

    start_failure_test.py TORVANEL_EXE RUNNER
"""

import argparse
import os
import subprocess
import unittest

import run_tests
from polling import patience

ARGUMENTS = argparse.Namespace()


class StartFailure(unittest.TestCase):
    def test_a_start_without_a_screen_exits_with_a_failure(self):
        environment = {name: value for name, value in os.environ.items()
                       if name != "DISPLAY"}
        ended = subprocess.run([ARGUMENTS.runner, ARGUMENTS.torvanel],
                               env=environment, stdin=subprocess.DEVNULL,
                               capture_output=True, timeout=patience(30))
        self.assertEqual(ended.returncode, 1, ended.stderr)


if __name__ == "__main__":
    run_tests.main(__doc__, ARGUMENTS, torvanel="Torvanel.exe",
                   runner="the test runner, scripts/wine-run")
