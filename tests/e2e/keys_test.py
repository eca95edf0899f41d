#!/usr/bin/env python3
"""End-to-end tests of Torvanel.exe under Wine: the keys and clicks of a
person who fills in the form, what the fields keep of what is typed, and the
Calculate button pressed by Enter whatever brought the focus to it.

    keys_test.py TORVANEL_EXE PROBE_EXE RUNNER [TEST...] [unittest options]

Works the real program as a user would, through the harness's driver
(harness/driver.py). RUNNER is the test runner, scripts/wine-run; TEST
names a class (or a class's test) to run alone. The Wine prefix comes from
$WINEPREFIX; a persistent wineserver must already run in it (the ctest
fixture "wine" starts one).
"""

import argparse
import unittest

import driver
import run_tests
from design import FAR, FIELDS, RESULT_PROMPT, SYMMETRIC, TYPICAL
from polling import poll

ARGUMENTS = argparse.Namespace()
# The driver's session over all the tests, for the programs named on the
# command line.
SESSION = driver.ModuleSession(ARGUMENTS)
setUpModule, tearDownModule = SESSION.open, SESSION.close


def start(test, exe=None):
    return SESSION.start(test, exe)


class TypingTest(unittest.TestCase):

    # What each field keeps of typed text: digits, "," and "-" only.
    FILTERED = (
        ("EditX1", "1.5a+ ", "15"),
        ("EditZ1", "-12,5", "-12,5"),
        ("EditF1", "3e-7", "3-7"),
        ("EditX2", "+4 E5", "45"),
        ("EditZ2", ",,--", ",,--"),
        ("EditF2", "9.9x", "99"),
    )

    def test_fields_keep_only_what_may_make_a_number(self):
        program = start(self)
        for name, typed, kept in self.FILTERED:
            with self.subTest(field=name, typed=typed):
                program.retype(name, typed, expect=kept)
        program.click("EditX1")
        program.key("End", "BackSpace")
        program.wait_text("EditX1", "1")
        program.key("BackSpace", "BackSpace", "7")
        program.wait_text("EditX1", "7")

    def test_enter_and_escape_in_a_field_press_nothing(self):
        # All fields are 0: pressing Calculate would bring up a box.
        program = start(self)
        program.click("EditF1")
        program.wait_focus("EditF1")
        program.key("End", "Return", "Escape")
        # Keys arrive in order: once the 7 is in, Return and Escape are done.
        program.type("7")
        poll(lambda: (program.text("EditF1"), program.box()),
             lambda seen: seen[0] == "07" or seen[1] is not None,
             "the 7 typed after Return and Escape")
        self.assertIsNone(program.box(), "a box after Return or Escape")
        self.assertEqual(program.text("EditF1"), "07")
        self.assertEqual(program.text("ResultLabel"), RESULT_PROMPT)
        self.assertEqual(program.focus_name(), "EditF1")
        self.assertIsNone(program.process.poll(), "Escape closed the program")


class FirstKeysTest(unittest.TestCase):
    """Keys as a person types them: from the start without a click, after
    Tab and Shift+Tab, after a click, after a box or another program. The
    keyboard brings the focus to a field with its text selected, so typing
    replaces it; a click places the caret; coming back changes nothing."""

    def test_keys_typed_right_after_start_replace_the_zeros(self):
        program = start(self)
        values, result = TYPICAL
        program.type_sightings(values)
        program.wait_focus("CalcButton")
        program.key("Return")
        program.wait_result(result)
        self.assertEqual([program.text(name) for name in FIELDS], list(values))

    def test_tab_and_shift_tab_select_the_field_they_reach(self):
        program = start(self)
        program.type("5")
        program.key("Tab")
        program.type("6")
        program.key("shift+Tab")
        program.type("7")
        program.wait_text("EditX1", "7")
        self.assertEqual(program.text("EditZ1"), "6")

    def test_a_click_places_the_caret_and_selects_nothing(self):
        program = start(self)
        # Right of the "0": the caret goes after it.
        program.click("EditF1")
        program.wait_focus("EditF1")
        program.type("5")
        program.wait_text("EditF1", "05")

    def test_keys_after_a_box_closes_go_on_where_they_were(self):
        program = start(self)
        program.key("shift+Tab")  # round to Calculate: every field is 0
        program.wait_focus("CalcButton")
        program.key("Return")
        program.wait_box()
        program.key("Return")
        program.wait_no_box()
        program.wait_focus("CalcButton")
        program.key("shift+Tab")
        program.type("60")
        program.wait_text("EditF2", "60")

    def test_coming_back_to_the_window_keeps_the_caret(self):
        program = start(self)
        program.click("EditX1")
        program.wait_focus("EditX1")
        program.type("1")
        program.wait_text("EditX1", "01")
        program.switch_away()
        program.click_title_bar()
        program.wait_focus("EditX1")
        program.type("2")
        program.wait_text("EditX1", "012")


class CalculationTest(unittest.TestCase):

    def test_typed_sightings_and_a_click_give_the_point(self):
        program = start(self)
        values, result = TYPICAL
        program.type_and_calculate(values, result)
        self.assertEqual([program.text(name) for name in FIELDS], list(values),
                         "the fields keep their texts")

    def test_keys_on_the_focused_button_press_it(self):
        program = start(self)
        widths = []
        for key, (values, result) in (("Return", SYMMETRIC), ("space", FAR),
                                      ("Return", SYMMETRIC)):
            program.set_fields(values)
            program.click("EditF2")
            program.wait_focus("EditF2")
            program.key("Tab")
            program.wait_focus("CalcButton")
            program.key(key)
            program.wait_result(result)
            widths.append(program.controls()["ResultLabel"]["rect"]["w"])
        self.assertLess(widths[0], widths[1],
                        "the result line grows with its text")
        self.assertEqual(widths[2], widths[0],
                         "the result line shrinks with its text")


def close_box_over_button(program):
    program.set_fields(("0",) * 6)
    program.click("CalcButton")
    program.wait_box()
    program.key("Escape")
    program.wait_no_box()


def click_button_then_switch_away_and_back(program):
    program.click("CalcButton")
    program.wait_focus("CalcButton")
    program.switch_away()
    if program.button_is_default():
        raise AssertionError("Calculate drawn as the default while the window "
                             "is inactive")
    program.click_title_bar()


class DefaultButtonTest(unittest.TestCase):
    """Enter presses the focused Calculate button, whatever brought the
    focus there; the button is drawn as the default exactly while it has the
    focus, and Enter and Escape in a field press nothing."""

    # How the focus comes to the button from a field, and the sightings
    # whose point Enter then shows. (Clicks on the button press it too, with
    # the fields as they were.)
    ROUTES = (
        ("a click on it",
         lambda program: program.click("CalcButton"),
         (("0", "0", "-45", "20", "0", "45"), "x: 10 z: 10")),
        ("a click in a field, then Tab",
         lambda program: (program.click("EditF2"), program.key("Tab")),
         SYMMETRIC),
        ("Shift+Tab from the first field",
         lambda program: (program.click("EditX1"), program.key("shift+Tab")),
         TYPICAL),
        ("a box closing over it", close_box_over_button,
         (("0", "0", "-45", "6", "0", "45"), "x: 3 z: 3")),
        ("Alt+Tab away and back", click_button_then_switch_away_and_back, FAR),
    )

    def test_enter_presses_the_focused_button_whatever_brought_the_focus(self):
        program = start(self)
        program.calculate(("0", "0", "-45", "2", "0", "45"), "x: 1 z: 1")
        for route, bring_focus, (values, point) in self.ROUTES:
            with self.subTest(route=route), \
                    program.no_box_left_after_failure():
                # In a field, after the button was the default.
                program.click("EditZ1")
                program.wait_focus("EditZ1")
                self.assertFalse(program.button_is_default(),
                                 "Calculate drawn as the default while a "
                                 "field has the focus")
                result = program.text("ResultLabel")
                typed = program.text("EditZ1") + "7"
                program.key("End", "Return", "Escape")
                program.type("7")
                program.wait_text("EditZ1", typed)
                self.assertIsNone(program.box(),
                                  "a box after Enter or Escape in a field")
                self.assertEqual(program.text("ResultLabel"), result)

                bring_focus(program)
                program.wait_focus("CalcButton")
                self.assertTrue(program.button_is_default(),
                                "Calculate not drawn as the default while "
                                "it has the focus")
                program.set_fields(values)
                program.key("Return")
                program.wait_result(point)


if __name__ == "__main__":
    run_tests.main(__doc__, ARGUMENTS, torvanel="Torvanel.exe",
                   probe="torvanel-probe.exe",
                   runner="the test runner, scripts/wine-run")
