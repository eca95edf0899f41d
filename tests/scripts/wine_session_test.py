#!/usr/bin/env python3
"""What scripts/run needs from the session's scripts: `show-window FILE
PROGRAM` (beside scripts/wine-session), headless scripts/run's whole path, saves the screen while the
program's window shows, and fails, naming the program's exit status and the
last it printed, where the program ends before its window appears or while
the picture is taken, whatever that status is. It finds the window by the
process ID alone: the ID of the runner it started must be the one Wine puts
on the window. And what every test needs from ctest's session: its desktop
stays while programs come and go, after `wine-session restart` too.

Runs inside the Wine session (DISPLAY and WINEPREFIX set).
"""

import argparse
import os
import subprocess
import tempfile
import time
import unittest

import run_tests
from polling import patience
from processes import processes_of

ARGUMENTS = argparse.Namespace()


def show(*arguments):
    show_window = os.path.join(os.path.dirname(ARGUMENTS.session), "show-window")
    return subprocess.run([show_window, *arguments], capture_output=True,
                          text=True, stdin=subprocess.DEVNULL, timeout=patience(60))


class Show(unittest.TestCase):
    def setUp(self):
        directory = tempfile.TemporaryDirectory()
        self.addCleanup(directory.cleanup)
        self.picture = os.path.join(directory.name, "screen.png")

    def test_saves_the_screen_while_the_window_shows(self):
        result = show(self.picture, ARGUMENTS.program)
        self.assertEqual(result.returncode, 0, result.stderr)
        with open(self.picture, "rb") as picture:
            self.assertEqual(picture.read(8), b"\x89PNG\r\n\x1a\n")

    def test_fails_naming_the_exit_status_of_a_program_that_ends(self):
        name = os.path.basename(ARGUMENTS.short_lived)
        # Long enough to be found, short enough to end while wine-session lets
        # it paint (a second, as the waits here, times the slowdown).
        brief = str(round(patience(700)))
        cases = [
            # how long its window stays (0: none), its exit status, the failure
            (brief, "3", f"{name} ended with exit status 3 while its screenshot was taken"),
            (brief, "0", f"{name} ended with exit status 0 while its screenshot was taken"),
            ("0", "4", f"{name} ended with exit status 4 before its window appeared"),
        ]
        for milliseconds, status, failure in cases:
            with self.subTest(milliseconds=milliseconds, status=status):
                result = show(self.picture, ARGUMENTS.short_lived,
                                 milliseconds, status)
                self.assertEqual(result.returncode, 1, result.stderr)
                self.assertIn(failure, result.stderr)
                # What the program said last, passed on.
                self.assertIn(f"short-lived-window: ends with exit status {status}",
                              result.stderr)


def desktops():
    """The processes that keep this prefix's desktop (Wine's explorer.exe
    /desktop)."""
    return [pid for pid, words in processes_of(os.environ["WINEPREFIX"]).items()
            if "explorer.exe" in words and "/desktop" in words]


class HeldDesktop(unittest.TestCase):
    def program_runs_and_ends(self):
        subprocess.run([ARGUMENTS.runner, ARGUMENTS.short_lived, "100", "0"],
                       stdin=subprocess.DEVNULL, capture_output=True,
                       timeout=patience(60), check=True)

    def test_the_desktop_outlives_the_programs_on_it(self):
        # Wine closes a desktop a second after the last program on it ends;
        # the session holds it, so that no program waits for a new one. The
        # holder ends with the server, as a test that changes the screen's dpi
        # restarts it.
        cases = [("as started", lambda: None),
                 ("restarted", lambda: subprocess.run(
                     [ARGUMENTS.session, "restart"], stdin=subprocess.DEVNULL,
                     capture_output=True, timeout=patience(300), check=True))]
        for session, prepare in cases:
            with self.subTest(session=session):
                prepare()
                self.program_runs_and_ends()
                time.sleep(3)
                self.assertTrue(desktops(),
                                "the desktop closed after its programs ended")


if __name__ == "__main__":
    run_tests.main(__doc__, ARGUMENTS,
                     session="scripts/wine-session",
                     runner="the test runner, scripts/wine-run",
                     program="Torvanel.exe",
                     short_lived="short-lived-window.exe, which ends soon after its window shows")
