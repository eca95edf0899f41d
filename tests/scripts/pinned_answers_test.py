#!/usr/bin/env python3
"""tests/batch/pinned_answers.py, behind calc.batch.pinned: it passes answers
as pinned, catches a single moved point, a changed outcome, a missing answer
and a failed run, and renews only answers that reach every outcome.
"""

import argparse
import os
import shlex
import subprocess
import sys
import tempfile
import unittest

import run_tests

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir,
                      "batch", "pinned_answers.py")
ARGUMENTS = argparse.Namespace()
COUNT = 20_000  # enough for every outcome, small enough to be quick


def filtered(shell_filter):
    """calc-batch with its output passed through a shell filter."""
    script = shlex.quote(ARGUMENTS.calc_batch) + " | " + shell_filter
    return ["sh", "-c", script]


class PinnedAnswersTest(unittest.TestCase):
    def setUp(self):
        directory = tempfile.TemporaryDirectory()
        self.addCleanup(directory.cleanup)
        self.pinned = os.path.join(directory.name, "calculate.pinned")
        with open(self.pinned, "w") as f:
            f.write(f"seed 1\ncount {COUNT}\n")
        self.assertEqual(self.run_script([ARGUMENTS.calc_batch], renew=True).returncode, 0)

    def run_script(self, command, renew=False):
        return subprocess.run([sys.executable, SCRIPT] + (["--renew"] if renew else []) +
                              [self.pinned] + command, capture_output=True, text=True)

    def assertFails(self, result, *messages):
        self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
        for message in messages:
            self.assertIn(message, result.stderr)

    def read_pinned(self):
        with open(self.pinned) as f:
            return f.read()

    def test_renewed_answers_pass_and_are_written_out(self):
        result = self.run_script([ARGUMENTS.calc_batch])
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIn(f"{COUNT} answers as pinned", result.stdout)
        pinned = self.read_pinned()
        for line in ["seed 1\n", f"count {COUNT}\n", "\nsha256 ", "\npoint ",
                     "\noverflow ", "\nbad-case "]:
            self.assertIn(line, pinned)

    def test_one_moved_point_fails(self):
        moved = filtered("sed '0,/^point/s/^point\tx: /&1/'")
        self.assertFails(self.run_script(moved), "not the pinned ones",
                         "every outcome as often as before: only points moved")

    def test_a_changed_outcome_fails_and_is_named(self):
        points = int(self.read_pinned().split("\npoint ")[1].split()[0])
        changed = filtered("sed '0,/^point/s/^point.*/invalid/'")
        self.assertFails(self.run_script(changed),
                         f"point: pinned {points}, now {points - 1}")

    def test_a_missing_answer_fails(self):
        self.assertFails(self.run_script(filtered("sed '$d'")),
                         f"{COUNT - 1} answers to {COUNT} cases")

    def test_a_run_that_fails_fails(self):
        self.assertFails(self.run_script(filtered("cat; exit 3")), "exited with 3")

    def test_renewal_refuses_answers_that_miss_an_outcome(self):
        before = self.read_pinned()
        result = self.run_script(filtered("sed s/^overflow$/invalid/"), renew=True)
        self.assertFails(result, "never answered: overflow; not renewed")
        self.assertEqual(self.read_pinned(), before)


if __name__ == "__main__":
    run_tests.main(__doc__, ARGUMENTS, calc_batch="the calc-batch to check")
