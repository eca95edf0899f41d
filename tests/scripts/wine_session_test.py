#!/usr/bin/env python3
"""What scripts/run and scripts/screenshot need from scripts/wine-session.

`wine-session wait-window PID` finds a program's window by its
process ID alone: the ID of the runner we started must be the one Wine puts
on the window. It prints the window that shows, not one of the hidden helper
windows Wine gives every process, and it tells a process that ended (a zombie
its parent has not reaped yet) from one still starting, with exit status 3.

Runs inside the Wine session (DISPLAY and WINEPREFIX set).
"""

import argparse
import re
import subprocess
import unittest

import script_test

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


if __name__ == "__main__":
    script_test.main(__doc__, ARGUMENTS,
                     session="scripts/wine-session",
                     runner="the test runner, scripts/wine-run",
                     program="Torvanel.exe")
