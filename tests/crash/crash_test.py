#!/usr/bin/env python3
"""A test program that crashes under Wine fails its ctest test within its
time limit of a minute, and the failure names the crash: Wine's own line for
an unhandled write to address 0. Should a debugger attach to the crashing
program in the tests' Wine prefix (Wine's default is winedbg --auto, which
waits), the test would instead end at its time limit, as a time-out.

    crash_test.py CTEST FOLDER

FOLDER is the build folder of crash.null_write's registration; its test runs
there alone, inside the Wine session this test joined.
"""

import argparse
import subprocess
import time
import unittest

import polling
import run_tests

ARGUMENTS = argparse.Namespace()

# crash.null_write's TIMEOUT, as ctest applies it here (its folder's run
# stretches it inside the emulated machine too).
LIMIT = polling.patience(60)


class Crash(unittest.TestCase):
    def test_a_crash_fails_its_test_in_seconds_and_is_named(self):
        started = time.monotonic()
        result = subprocess.run(
            [ARGUMENTS.ctest, "--test-dir", ARGUMENTS.folder, "--output-on-failure",
             "-R", r"^crash\.null_write$"],
            capture_output=True, text=True, stdin=subprocess.DEVNULL,
            timeout=LIMIT + 60)
        took = time.monotonic() - started
        output = result.stdout + result.stderr
        if "***Skipped" in output:
            print(f"skipped: crash.null_write was skipped: {output}")
            raise SystemExit(77)
        self.assertNotEqual(result.returncode, 0, output)
        self.assertNotIn("***Timeout", output)
        self.assertLess(took, LIMIT, output)
        self.assertRegex(output, r"\*\*\*Failed|\*\*\*Exception")
        self.assertRegex(output,
                         r"Unhandled page fault on write access to 0+ ", output)
        self.assertNotIn("WineDbg", output, "a debugger attached to the crash")


if __name__ == "__main__":
    run_tests.main(__doc__, ARGUMENTS, ctest="ctest",
                   folder="crash.null_write's build folder")
