#!/usr/bin/env python3
"""A session whose desktop is lost says so to the next test that joins it,
in one sentence, before that test's program runs: "the session's desktop
has no explorer" with when it went and that its explorer ended first, or
that the holder itself ended. Both losses are made on purpose, in a session
of this test's own (its prefix in this build tree), never in ctest's.
"""

import argparse
import os
import signal
import subprocess
import time
import unittest

import run_tests
from polling import patience
from processes import processes_of

ARGUMENTS = argparse.Namespace()


def programs_called(name, prefix):
    """The process IDs of the programs called NAME that run with PREFIX."""
    return [pid for pid, words in processes_of(prefix).items() if name in words]


class LostDesktop(unittest.TestCase):
    def setUp(self):
        work = os.path.abspath(ARGUMENTS.work)
        self.prefix = os.path.join(work, "wine", "tests")
        self.environment = {**os.environ, "WINEPREFIX": self.prefix,
                            "WINEDEBUG": "-all"}
        started = self.session("start", "--hold", ARGUMENTS.holder,
                               timeout=patience(600))
        self.addCleanup(self.session, "stop")
        self.assertEqual(started.returncode, 0, started.stderr)

    def session(self, *arguments, timeout=patience(60)):
        return subprocess.run([ARGUMENTS.session, *arguments], env=self.environment,
                              capture_output=True, text=True,
                              stdin=subprocess.DEVNULL, timeout=timeout)

    def next_window_test(self):
        """What a test that makes a window meets: join, then the program."""
        return self.session("join", ARGUMENTS.runner, ARGUMENTS.window_program,
                            "100", "0")

    def holder_said(self):
        with open(self.prefix + ".holder", encoding="utf-8", errors="replace") as record:
            return record.read()

    def wait_for_the_holders_word(self, word):
        deadline = time.monotonic() + patience(10)
        while word not in self.holder_said():
            self.assertLess(time.monotonic(), deadline,
                            f'the holder never said "{word}": {self.holder_said()}')
            time.sleep(0.1)

    def assert_refused_with(self, sentence):
        refused = self.next_window_test()
        self.assertNotEqual(refused.returncode, 0, refused.stdout)
        self.assertIn(f"wine-session: {sentence}", refused.stderr)
        self.assertNotIn("short-lived-window", refused.stdout + refused.stderr,
                         "the program ran on the lost desktop")
        return refused.stderr

    def test_a_desktop_whose_explorer_ended_is_named_as_lost(self):
        held = self.next_window_test()
        self.assertEqual(held.returncode, 0, held.stderr)
        explorers = programs_called("explorer.exe", self.prefix)
        self.assertEqual(len(explorers), 1, "not one explorer for the desktop")
        os.kill(explorers[0], signal.SIGKILL)
        self.wait_for_the_holders_word("lost the desktop")
        said = self.assert_refused_with("the session's desktop has no explorer: "
                                        "lost the desktop at ")
        self.assertRegex(said, r"at \d\d:\d\d:\d\d, \d+ s after it was held: "
                               r"its explorer ended first")

    def test_a_holder_that_ended_is_named(self):
        with open(self.prefix + ".holder") as record:
            pid = int(record.readline().split()[0])
        os.kill(pid, signal.SIGKILL)
        deadline = time.monotonic() + patience(10)
        while pid in programs_called("desktop-holder", self.prefix):
            self.assertLess(time.monotonic(), deadline, "the holder did not end")
            time.sleep(0.1)
        self.assert_refused_with(f"the session's desktop is not held: "
                                 f"{os.path.basename(ARGUMENTS.holder)} "
                                 f"(process {pid}) has ended")


if __name__ == "__main__":
    run_tests.main(__doc__, ARGUMENTS,
                   session="scripts/wine-session",
                   runner="the test runner, scripts/wine-run",
                   holder="the desktop holder, desktop-holder.exe",
                   window_program="short-lived-window.exe, which makes a window and ends",
                   work="a folder for the test's own prefix")
