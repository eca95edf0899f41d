#!/usr/bin/env python3
"""The start-up benchmark's measuring program (bench/startup/startup_measure)
on two programs whose difference is known: the same window, one of them
waiting WAIT_MS between making its first window and making the rest and
showing it. Its "first window to shown" must count the wait, from the first
window made, not the last, and show it as the difference of the two; "to
shown" must count it too. Only half the wait is asked for, so that a slow
machine still passes.

Runs inside the Wine session (DISPLAY and WINEPREFIX set).

Usage: startup_measure_test.py RUNNER MEASURE WAITING PROMPT WAIT_MS
"""

import argparse
import os
import re
import subprocess
import unittest

import run_tests
from polling import patience

ARGUMENTS = argparse.Namespace()


def windows_path(path):
    """CreateProcess wants a Windows path; Z: is the host's root."""
    return "Z:" + os.path.realpath(path).replace("/", "\\")


class StartupMeasure(unittest.TestCase):
    def test_the_known_wait_shows_in_the_figures(self):
        result = subprocess.run(
            [ARGUMENTS.runner, ARGUMENTS.measure, "--pairs", "3", "--warm-up", "1",
             windows_path(ARGUMENTS.waiting), windows_path(ARGUMENTS.prompt)],
            capture_output=True, text=True, stdin=subprocess.DEVNULL,
            timeout=patience(240))
        said = result.stdout + result.stderr
        self.assertEqual(result.returncode, 0, said)
        wait = int(ARGUMENTS.wait_ms)
        number = r"([-+]?\d+\.\d)"
        figures = {}
        for figure in ("to shown", "first window to shown"):
            # the waiting one's median, the prompt one's, the median difference
            line = re.search(rf"^{figure} \(ms\) +{number} +{number} +{number} ",
                             result.stdout, re.MULTILINE)
            self.assertTrue(line, f"no line {figure!r}:\n{said}")
            figures[figure] = tuple(map(float, line.groups()))
        # Every start of the waiting one holds the wait in both figures.
        self.assertGreaterEqual(figures["to shown"][0], wait / 2, said)
        self.assertGreaterEqual(figures["first window to shown"][0], wait / 2, said)
        # The start of a process moves by hundreds of milliseconds under load,
        # which the figure from the first window leaves out: there the wait
        # has to show as the difference.
        self.assertGreaterEqual(figures["first window to shown"][2], wait / 2, said)
        self.assertGreaterEqual(figures["first window to shown"][1], 0, said)

if __name__ == "__main__":
    run_tests.main(__doc__, ARGUMENTS, runner="scripts/wine-run",
                     measure="startup_measure.exe",
                     waiting="the program that waits",
                     prompt="the same program without the wait",
                     wait_ms="how long the one waits, in milliseconds")
