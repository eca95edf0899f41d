#!/usr/bin/env python3
"""What scripts/run and scripts/screenshot need from scripts/wine-session.

WaitWindow: `wine-session wait-window PID` finds a program's window by its
process ID alone: the ID of the runner we started must be the one Wine puts
on the window. It prints the window that shows, not one of the hidden helper
windows Wine gives every process, and it tells a process that ended (a zombie
its parent has not reaped yet) from one still starting, with exit status 3.

Show: `wine-session show FILE PROGRAM`, headless scripts/run's whole path,
saves the screen while the program's window shows, and fails, naming the
program's exit status, where the program ends before its window appears or
while the picture is taken, whatever that status is.

Runs inside the Wine session (DISPLAY and WINEPREFIX set).
"""

import argparse
import os
import re
import subprocess
import tempfile
import unittest

import run_tests

ARGUMENTS = argparse.Namespace()


def session(*arguments):
    return subprocess.run([ARGUMENTS.session, *arguments], capture_output=True,
                          text=True, stdin=subprocess.DEVNULL, timeout=60)


class WaitWindow(unittest.TestCase):
    def test_finds_the_main_window_by_process_id(self):
        started = subprocess.Popen([ARGUMENTS.runner, ARGUMENTS.program],
                                   stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL)
        try:
            found = session("wait-window", str(started.pid))
        finally:
            started.kill()
            started.wait()
        self.assertEqual(found.returncode, 0, found.stderr)
        size = re.fullmatch(r"(\d+)x(\d+)\+-?\d+\+-?\d+\n", found.stdout)
        self.assertTrue(size, found.stdout)
        self.assertGreaterEqual(min(int(size[1]), int(size[2])), 100,
                                f"{found.stdout.strip()}: too small to be the main window")

    def test_tells_a_process_that_ended_with_status_3(self):
        ended = subprocess.Popen(["true"])
        # Not reaped: the process stays a zombie while wait-window looks at it.
        result = session("wait-window", str(ended.pid))
        ended.wait()
        self.assertEqual(result.returncode, 3, result.stderr)


class Show(unittest.TestCase):
    def setUp(self):
        directory = tempfile.TemporaryDirectory()
        self.addCleanup(directory.cleanup)
        self.picture = os.path.join(directory.name, "screen.png")

    def test_saves_the_screen_while_the_window_shows(self):
        result = session("show", self.picture, ARGUMENTS.program)
        self.assertEqual(result.returncode, 0, result.stderr)
        with open(self.picture, "rb") as picture:
            self.assertEqual(picture.read(8), b"\x89PNG\r\n\x1a\n")

    def test_fails_naming_the_exit_status_of_a_program_that_ends(self):
        name = os.path.basename(ARGUMENTS.short_lived)
        cases = [
            # how long its window stays (0: none), its exit status, the failure
            ("700", "3", f"{name} ended with exit status 3 while its screenshot was taken"),
            ("700", "0", f"{name} ended with exit status 0 while its screenshot was taken"),
            ("0", "4", f"{name} ended with exit status 4 before its window appeared"),
        ]
        for milliseconds, status, failure in cases:
            with self.subTest(milliseconds=milliseconds, status=status):
                result = session("show", self.picture, ARGUMENTS.short_lived,
                                 milliseconds, status)
                self.assertEqual(result.returncode, 1, result.stderr)
                self.assertIn(failure, result.stderr)


if __name__ == "__main__":
    run_tests.main(__doc__, ARGUMENTS,
                     session="scripts/wine-session",
                     runner="the test runner, scripts/wine-run",
                     program="Torvanel.exe",
                     short_lived="short-lived-window.exe, which ends soon after its window shows")
