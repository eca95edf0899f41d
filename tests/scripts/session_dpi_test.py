#!/usr/bin/env python3
"""The end-to-end driver's screen dpi (harness/driver.py, Session): it starts
from the dpi programs get when the session opens, not from the one it
expects, so that a prefix left at another dpi by a run stopped half-way is
put back before the first program at 96 dpi; and it restarts Wine only when
the dpi programs get must change, since a restart costs a minute inside the
emulated PC. Tried with the probe, reg and the restart stood in for.
"""

import argparse
import os
import unittest
from unittest import mock

import driver
import run_tests

ARGUMENTS = argparse.Namespace()


class StandInProbe:
    """Answers the questions a Session asks as it opens."""

    dpi = 96

    def __init__(self, runner, exe):
        pass

    def ask(self, *words):
        return {"tree": {"window": None}, "get-separator": {"separator": "."},
                "dpi": {"dpi": StandInProbe.dpi}}[words[0]]

    def close(self):
        pass


class StandInSession(driver.Session):
    """A Session whose reg and restarts are only recorded, in `done`."""

    def __init__(self):
        self.done = []
        super().__init__("Torvanel.exe", "torvanel-probe.exe", "wine-run")

    def window_exists(self):
        return False

    def reg(self, *args):
        self.done.append(("reg", args[0], *args[4:-1]))
        return 0, "", ""

    def restart_wine(self):
        self.done.append(("restart",))


DELETE = ("reg", "delete")
RESTART = ("restart",)


def add(dpi):
    return ("reg", "add", "/t", "REG_DWORD", "/d", str(dpi))


class ScreenDpi(unittest.TestCase):
    def test_wine_restarts_only_where_the_dpi_programs_get_must_change(self):
        cases = [  # the dpi at open, the one asked for, done then, done at close
            (96, 96, [], []),
            (144, 96, [DELETE, RESTART], []),  # left by a run stopped half-way
            (96, 144, [add(144), RESTART], [DELETE, RESTART]),
            (144, 144, [], [DELETE, RESTART]),
            (120, 144, [add(144), RESTART], [DELETE, RESTART]),
        ]
        environment = {"WINEPREFIX": "/prefix", "DISPLAY": ":100"}
        for at_open, asked, then, at_close in cases:
            with self.subTest(at_open=at_open, asked=asked), \
                    mock.patch.dict(os.environ, environment), \
                    mock.patch.object(driver, "Probe", StandInProbe), \
                    mock.patch.object(StandInProbe, "dpi", at_open):
                session = StandInSession()
                with session.screen_dpi(asked):
                    self.assertEqual(session.done, then)
                del session.done[:]
                session.close()
                self.assertEqual(session.done, at_close)


if __name__ == "__main__":
    run_tests.main(__doc__, ARGUMENTS)
