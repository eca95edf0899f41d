#!/usr/bin/env python3
"""Every wait the emulated PC's slowdown stretches grows by the factor, as
the machine tells it (TORVANEL_SLOWDOWN), set here by the test itself: the
session's one wait (scripts/session/wait.bash, behind the screen's, the
holder's and the window's waits) both waits that long and says so, the
harness's patience (harness/polling.py) grows alike, and so does a test's
deadline of its own taken from it (calc-batch's first answer in a pipe). On a quick host
every wait is long enough, so only a factor set on purpose shows one that is
not stretched.
"""

import argparse
import os
import subprocess
import sys
import time
import unittest

import run_tests

ARGUMENTS = argparse.Namespace()
FACTORS = (2, 3)


def with_slowdown(factor):
    return {**os.environ, "TORVANEL_SLOWDOWN": str(factor)}


class SessionWait(unittest.TestCase):
    def test_a_wait_that_never_ends_lasts_its_stretched_seconds_and_says_them(self):
        project = ARGUMENTS.project
        waits = (f'. "{project}/x86-32-machine/contract/machine-contract.sh"; '
                 f'. "{project}/scripts/session/wait.bash"; '
                 'wait_for 1 "the thing awaited" false')
        for factor in FACTORS:
            with self.subTest(factor=factor):
                began = time.monotonic()
                waited = subprocess.run(["bash", "-c", waits], env=with_slowdown(factor),
                                        capture_output=True, text=True, timeout=60)
                took = time.monotonic() - began
                self.assertEqual(waited.returncode, 1, waited.stderr)
                self.assertIn(f"no the thing awaited within {factor} s", waited.stderr)
                self.assertGreaterEqual(took, factor)
                self.assertLess(took, factor + 2, "waited past its stretched limit")


class HarnessPatience(unittest.TestCase):
    def test_patience_and_the_default_time_out_grow_by_the_factor(self):
        asks = ("import polling; print(polling.patience(3), polling.TIMEOUT, "
                "polling.poll.__defaults__[0])")
        for factor in (1, *FACTORS, 10):
            with self.subTest(factor=factor):
                said = subprocess.run([sys.executable, "-c", asks],
                                      env=with_slowdown(factor), capture_output=True,
                                      text=True, timeout=60, check=True).stdout.split()
                self.assertEqual([float(value) for value in said],
                                 [3.0 * factor, 10.0 * factor, 10.0 * factor])


class TestsOwnDeadlines(unittest.TestCase):
    """A test's wait of its own for a program it runs, set from the
    harness's patience: calc-batch's first answer through a pipe."""

    def test_the_stream_tests_deadline_grows_by_the_factor(self):
        batch = os.path.join(ARGUMENTS.project, "tests", "batch")
        for factor in (1, *FACTORS):
            with self.subTest(factor=factor):
                said = subprocess.run(
                    [sys.executable, "-c", "import stream_test; print(stream_test.DEADLINE_SECONDS)"],
                    env={**with_slowdown(factor),
                         "PYTHONPATH": batch + os.pathsep + os.environ["PYTHONPATH"]},
                    capture_output=True, text=True, timeout=60, check=True).stdout
                self.assertEqual(float(said), 60.0 * factor)


if __name__ == "__main__":
    run_tests.main(__doc__, ARGUMENTS, project="the project's folder")
