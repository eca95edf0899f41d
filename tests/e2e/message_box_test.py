#!/usr/bin/env python3
"""End-to-end tests of Torvanel.exe under Wine: the message boxes, for a
refusal, an arithmetic failure, and a floating-point fault of other code in
the program, with the title taken from the executable's name.

    message_box_test.py TORVANEL_EXE PROBE_EXE RUNNER [TEST...] [unittest options]

Works the real program as a user would, through the harness's driver
(harness/driver.py). RUNNER is the test runner, scripts/wine-run; TEST
names a class (or a class's test) to run alone. The Wine prefix comes from
$WINEPREFIX; a persistent wineserver must already run in it (the ctest
fixture "wine" starts one).

The tests change the user's decimal separator for a while, and put the
original value back.
"""

import argparse
import contextlib
import os
import shutil
import tempfile
import unittest

import driver
import run_tests
from design import (
    EQUAL_SLOPES, FAR, INVALID_OP, NOT_NUMBERS, OVERFLOW, RESULT_PROMPT,
    SYMMETRIC, TITLE, TYPICAL, ZERO_ANGLE, ZERO_DIVIDE)
from polling import poll
from screen import red_share

ARGUMENTS = argparse.Namespace()
# The driver's session over all the tests, for the programs named on the
# command line.
SESSION = driver.ModuleSession(ARGUMENTS)
setUpModule, tearDownModule = SESSION.open, SESSION.close


def start(test, exe=None):
    return SESSION.start(test, exe)


class BoxChecks:

    def check_box(self, box, message, icon):
        self.assertEqual(box["caption"], TITLE, "caption")
        self.assertEqual(box["texts"], [message], "text")
        self.assertEqual(box["icon"], icon, "icon shown")
        if icon:
            # The stop icon, not the information or the warning one.
            poll(lambda: red_share(box["icon_rect"]),
                 lambda share: share >= 0.15,
                 "the icon to be mostly the red of the stop icon")
        self.assertEqual(box["buttons"], ["OK"], "buttons")
        self.assertTrue(box["owner_is_main"], "owned by the main window")
        self.assertFalse(box["main_enabled"],
                         "main window disabled while the box is open")


class MessageBoxTest(BoxChecks, unittest.TestCase):

    # Refusals: the information box, no icon. values, message, dismissing key
    REFUSALS = (
        (("0", "0", "0", "0", "0", "0"), ZERO_ANGLE, "Return"),
        (("0", "0", "45", "0", "1", "45"), EQUAL_SLOPES, "Escape"),
        (("1-2", "0", "45", "0", "1", "46"), NOT_NUMBERS, "Return"),
        (("0", "0", "45", "0", "1", "0"), ZERO_ANGLE, "Escape"),
    )

    # Arithmetic failures: the error box, stop icon.
    # separator (None: as it is), values, message
    FAILURES = (
        (None, ("0", "0", "45", "0", "1e300", "46"), INVALID_OP),
        (",", ("0", "0", "45", "0", "1e308", "45,001"), OVERFLOW),
    )

    def dismiss(self, program, key):
        program.key(key)
        program.wait_no_box()
        self.assertTrue(program.tree()["window"]["enabled"],
                        "main window enabled again")
        # Focus comes back to the button that was clicked.
        program.wait_focus("CalcButton")

    def test_refusals_show_the_information_box(self):
        program = start(self)
        values, result = SYMMETRIC
        program.calculate(values, result)
        for values, message, key in self.REFUSALS:
            with self.subTest(values=values, key=key), \
                    program.no_box_left_after_failure():
                program.set_fields(values)
                program.click("CalcButton")
                self.check_box(program.wait_box(), message, icon=False)
                self.dismiss(program, key)
                self.assertEqual(program.text("ResultLabel"), result,
                                 "result line after a refusal")

    def test_arithmetic_failures_show_the_error_box_and_the_program_goes_on(self):
        program = start(self)
        result = RESULT_PROMPT
        for (separator_, values, message), (good, point) in zip(
                self.FAILURES, (TYPICAL, SYMMETRIC)):
            with self.subTest(message=message), contextlib.ExitStack() as stack, \
                    program.no_box_left_after_failure():
                if separator_:
                    stack.enter_context(SESSION.decimal_separator(separator_))
                program.set_fields(values)
                program.click("CalcButton")
                self.check_box(program.wait_box(), message, icon=True)
                self.dismiss(program, "Return")
                self.assertEqual(program.text("ResultLabel"), result,
                                 "result line after a failure")
                program.calculate(good, point)
                result = point

    def test_decimal_separator_follows_the_regional_settings(self):
        # Started with "." and switched while it runs.
        with SESSION.decimal_separator("."):
            program = start(self)
            values = ("2,5", "0", "-45", "12,5", "0", "45")
            with SESSION.decimal_separator(","):
                # 12 and 2, or 125 and 25, would give another point.
                program.type_and_calculate(values, "x: 8 z: 5")
            # The same text under "." again.
            program.click("CalcButton")
            self.check_box(program.wait_box(), NOT_NUMBERS, icon=False)
            self.dismiss(program, "Return")
            self.assertEqual(program.text("ResultLabel"), "x: 8 z: 5")

    def test_title_is_the_file_name_up_to_the_first_dot(self):
        for file_name, title in (("ZOZEVA.EXE", "Zozeva"),
                                 ("my.tool.exe", "my")):
            # A dot in the directory's name must not cut the title short.
            with self.subTest(file_name=file_name), \
                    tempfile.TemporaryDirectory(suffix=".d") as directory:
                exe = os.path.join(directory, file_name)
                shutil.copy(SESSION.exe, exe)
                program = start(self, exe)
                program.click("CalcButton")  # all zeros
                box = program.wait_box()
                self.assertEqual((box["caption"], box["texts"]),
                                 (title, [ZERO_ANGLE]))
                self.dismiss(program, "Return")
                program.probe("close")
                self.assertEqual(program.wait_exit(), 0, "exit code")


class OtherCodesFloatFaultTest(BoxChecks, unittest.TestCase):
    """An x87 fault that other code in the program (here a hook DLL that the
    probe loads into it) raises on its GUI thread, under the program's
    control word, ends in the error box, and the program goes on."""

    # The operation the hook runs, the error box's text, and the sightings
    # of a calculation afterwards.
    FAULTS = (
        ("zero-divide", ZERO_DIVIDE, TYPICAL),
        ("invalid", INVALID_OP, SYMMETRIC),
        ("overflow", OVERFLOW, FAR),
    )

    def test_a_fault_of_other_code_shows_the_error_box(self):
        program = start(self)
        for operation, message, (values, point) in self.FAULTS:
            with self.subTest(operation=operation), \
                    program.no_box_left_after_failure():
                program.probe("float-fault", operation)
                self.check_box(program.wait_box(), message, icon=True)
                program.key("Return")
                program.wait_no_box()
                self.assertTrue(program.tree()["window"]["enabled"],
                                "main window enabled again")
                program.calculate(values, point)


if __name__ == "__main__":
    run_tests.main(__doc__, ARGUMENTS, torvanel="Torvanel.exe",
                   probe="torvanel-probe.exe",
                   runner="the test runner, scripts/wine-run")
