#!/usr/bin/env python3
"""The result line's menu and the clipboard, end to end under Wine.

    copy_menu_test.py TORVANEL_EXE PROBE_EXE RUNNER [unittest options]

A right-click on the result line opens its menu. Closed without a choice
(Escape, a click elsewhere) it leaves the clipboard as another program left
it, in every format; its copy item replaces all of that with the line's text
alone, the line's window the clipboard's owner. The clipboard is another
program's here: torvanel-probe puts text, rich text and a picture there, as
a word processor does, and reads back each format's bytes and the owner.
"""

import argparse
import unittest

import driver
import run_tests
from design import TYPICAL

ARGUMENTS = argparse.Namespace()
SESSION = driver.ModuleSession(ARGUMENTS)
setUpModule, tearDownModule = SESSION.open, SESSION.close

# The formats that text alone makes: CF_UNICODETEXT and those the clipboard
# makes of it (CF_TEXT, CF_OEMTEXT, CF_LOCALE).
TEXT_FORMATS = {13, 1, 7, 16}
CF_DIB = 8


def close_with_escape(program):
    program.key("Escape")


def close_with_a_click_elsewhere(program):
    program.click_title_bar()


class CopyMenuTest(unittest.TestCase):

    maxDiff = None
    CLOSINGS = (("Escape", close_with_escape),
                ("a click elsewhere", close_with_a_click_elsewhere))

    def setUp(self):
        self.program = SESSION.start(self)
        self.values, self.result = TYPICAL
        self.program.calculate(self.values, self.result)

    def open_menu(self):
        self.program.right_click("ResultLabel")
        self.program.wait_menu()

    def test_closed_without_a_choice_it_leaves_the_clipboard_alone(self):
        for way, close in self.CLOSINGS:
            with self.subTest(closed_by=way):
                held = SESSION.probe("clipboard-fill",
                                     f"copied elsewhere before {way}")
                names = {f["name"] for f in held["formats"]}
                numbers = {f["format"] for f in held["formats"]}
                self.assertTrue("Rich Text Format" in names and CF_DIB in numbers,
                                f"the probe's copy is not all there: {held}")
                self.open_menu()
                close(self.program)
                self.program.wait_menu_closed()
                self.assertEqual(SESSION.probe("clipboard-formats"), held)
                self.assertEqual(self.program.text("ResultLabel"), self.result)
                self.assertIsNone(self.program.box())

    def test_its_copy_item_leaves_the_lines_text_alone_there(self):
        SESSION.probe("clipboard-fill", "copied elsewhere")
        self.open_menu()
        self.program.key("Down", "Return")
        # Read once the copy is done: the probe holds the clipboard open
        # while it reads, and a copy that found it so would fail.
        self.program.wait_menu_closed()
        self.assertIsNone(self.program.box())
        held = SESSION.probe("clipboard-formats")
        self.assertEqual(SESSION.clipboard(), self.result)
        self.assertLessEqual({f["format"] for f in held["formats"]},
                             TEXT_FORMATS, f"more than text: {held}")
        self.assertEqual(held["owner"],
                         self.program.named["ResultLabel"]["hwnd"],
                         "the clipboard's owner is not the result line")


if __name__ == "__main__":
    run_tests.main(__doc__, ARGUMENTS, torvanel="Torvanel.exe",
                   probe="torvanel-probe.exe",
                   runner="the test runner, scripts/wine-run")
