#!/usr/bin/env python3
"""tools/compare_builds.py, which scripts/compare-builds runs, passes
builds that agree and catches every kind of disagreement; make_cases.py gives
the same cases for the same seed.
"""

import argparse
import os
import shlex
import subprocess
import sys
import unittest

import run_tests

TOOLS = os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, os.pardir,
                     "tools")

ARGUMENTS = argparse.Namespace()
COUNT = 100_000  # enough for every outcome, small enough to be quick


def compare(*commands, count=COUNT, read=False):
    arguments = [sys.executable, os.path.join(TOOLS, "compare_builds.py"),
                 "--count", str(count)] + (["--read"] if read else [])
    return subprocess.run(arguments + list(commands), capture_output=True, text=True)


def filtered(shell_filter):
    """calc-batch with its output passed through a shell filter."""
    script = shlex.quote(ARGUMENTS.calc_batch) + ' "$@" | ' + shell_filter
    return "sh -c " + shlex.quote(script) + " sh"


def cases(count, seed=1, read=False):
    """make_cases.py's cases, as compare_builds.py feeds them to both."""
    return subprocess.run(
        [sys.executable, os.path.join(TOOLS, "make_cases.py"), "--seed", str(seed),
         "--count", str(count)] + (["--read"] if read else []),
        check=True, capture_output=True).stdout


class CompareBuildsTest(unittest.TestCase):
    def assertFails(self, result, *messages):
        self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
        for message in messages:
            self.assertIn(message, result.stderr)

    def test_a_build_agrees_with_itself_on_a_million_cases(self):
        result = compare(ARGUMENTS.calc_batch, ARGUMENTS.calc_batch, count=1_000_000)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIn("1000000 cases, 2 commands, identical answers", result.stdout)

    def test_read_mode_agrees_with_itself(self):
        result = compare(ARGUMENTS.calc_batch, ARGUMENTS.calc_batch, read=True)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIn("a number", result.stdout)

    def test_names_the_first_differing_line_with_its_case(self):
        result = compare(ARGUMENTS.calc_batch, ARGUMENTS.calc_batch, filtered("sed 54321s/^/x/"))
        case = cases(COUNT).split(b"\n")[54320]
        self.assertFails(result, "outputs differ at line 54321",
                         f"case:    {case[:300]!r}", "[3] b'x")

    def test_an_outcome_that_never_appears_fails(self):
        both = filtered("sed s/^overflow$/invalid/")
        self.assertFails(compare(both, both), "never answered: overflow")

    def test_a_missing_answer_fails_even_when_all_agree(self):
        both = filtered("sed '$d'")
        self.assertFails(compare(both, both), f"{COUNT - 1} answers to {COUNT} cases")

    def test_a_command_that_fails_fails(self):
        self.assertFails(compare(ARGUMENTS.calc_batch, filtered("cat; exit 3")), "exited with 3")

    def test_cases_depend_on_the_seed_alone(self):
        self.assertEqual(cases(20_000), cases(20_000))
        self.assertNotEqual(cases(20_000), cases(20_000, seed=2))
        self.assertEqual(cases(20_000).count(b"\n"), 20_000)


if __name__ == "__main__":
    run_tests.main(__doc__, ARGUMENTS, calc_batch="the calc-batch to compare")
