#!/usr/bin/env python3
"""End-to-end test of Torvanel.exe under Wine.

    e2e_test.py TORVANEL_EXE PROBE_EXE RUNNER [unittest options]

Works the real program as a user would, through the harness's driver
(tests/harness/driver.py). RUNNER is the test runner, scripts/wine-run. The
Wine prefix comes from $WINEPREFIX; a persistent wineserver must already run
in it (the ctest fixture "wine" starts one).

The test changes the user's decimal separator and Wine's LogPixels for a
while, and puts the original values back.
"""

import argparse
import contextlib
import os
import shutil
import tempfile
import unittest
import unittest.mock

import driver
import run_tests
from design import (
    CAPTION, DESIGN, DPIS, EQUAL_SLOPES, FAR, FIELDS, INVALID_OP, LONGEST,
    NOT_NUMBERS, OVERFLOW, RESULT_FONT_HEIGHT, RESULT_PROMPT, SYMMETRIC,
    TAB_ORDER, TITLE, TYPICAL, ZERO_ANGLE, ZERO_DIVIDE, scale)
from driver import (
    GUI_INMENUMODE, WS_CAPTION, WS_MAXIMIZEBOX, WS_MINIMIZEBOX, WS_SYSMENU,
    WS_TABSTOP, WS_THICKFRAME, descendants, name_controls)
from polling import poll
from screen import ink, pixels, red_share, screenshot

ARGUMENTS = argparse.Namespace()
# The driver's session over all the tests, for the programs named on the
# command line.
SESSION = driver.ModuleSession(ARGUMENTS)
setUpModule, tearDownModule = SESSION.open, SESSION.close


def start(test, exe=None):
    return SESSION.start(test, exe)


# ---------------------------------------------------------------------------
# Tests


class WindowTest(unittest.TestCase):

    def check_layout(self, tree, dpi):
        form = tree["window"]
        named = name_controls(form)
        designed = DESIGN.form
        self.assertEqual((form["class"], form["text"]),
                         (designed.window_class, CAPTION))
        self.assertEqual((form["client"]["w"], form["client"]["h"]),
                         (scale(designed.width, dpi), scale(designed.height, dpi)),
                         "client size")
        self.assertTrue(form["visible"] and form["enabled"])

        style = form["style"]
        for bit, name, wanted in ((WS_CAPTION, "WS_CAPTION", True),
                                  (WS_SYSMENU, "WS_SYSMENU", True),
                                  (WS_MINIMIZEBOX, "WS_MINIMIZEBOX", True),
                                  (WS_MAXIMIZEBOX, "WS_MAXIMIZEBOX", False),
                                  (WS_THICKFRAME, "WS_THICKFRAME", False)):
            self.assertEqual(style & bit == bit, wanted,
                             f"form style {style:#x}: {name} should be "
                             f"{'set' if wanted else 'clear'}")

        screen, rect = tree["screen"], form["rect"]
        self.assertLessEqual(abs(rect["x"] - (screen["w"] - rect["w"]) / 2), 1,
                             f"window {rect} not centred across {screen}")
        self.assertLessEqual(abs(rect["y"] - (screen["h"] - rect["h"]) / 2), 1,
                             f"window {rect} not centred down {screen}")

        for row in DESIGN.components:
            with self.subTest(control=row.name, dpi=dpi):
                node = named[row.name]
                self.assertIn(node, named[row.parent]["children"])
                self.assertEqual((node["class"], node["text"]),
                                 (row.window_class, row.text))
                box = node["in_parent"]
                # A label sizes itself to its caption in its font.
                if row.window_class == "TLabel":
                    self.assertEqual((box["x"], box["y"]),
                                     (scale(row.left, dpi), scale(row.top, dpi)),
                                     "place in the parent's client area")
                else:
                    self.assertEqual(
                        (box["x"], box["y"], box["w"], box["h"]),
                        (scale(row.left, dpi), scale(row.top, dpi),
                         scale(row.width, dpi), scale(row.height, dpi)),
                        "place and size in the parent's client area")
                self.assertTrue(node["visible"] and node["enabled"],
                                "visible and enabled")
                self.assertEqual(bool(node["style"] & WS_TABSTOP),
                                 DESIGN.is_tab_stop(row),
                                 f"WS_TABSTOP in style {node['style']:#x}")

        strangers = [(n["class"], n["text"]) for n in descendants(form)
                     if n not in named.values()]
        self.assertEqual(strangers, [], "windows that are not in the design")

    def check_result_line_drawn(self, program, dpi):
        """What the result line shows on the screen, as it starts and after
        a calculation, against its font's character height at dpi."""
        height = scale(RESULT_FONT_HEIGHT, dpi)
        rect = program.controls()["ResultLabel"]["rect"]
        drawn = ink(rect)
        self.assertIsNotNone(drawn, f'"{RESULT_PROMPT}" not drawn')
        left, top, right, bottom = drawn
        # From the top of the capitals to the foot of "р" and "у" is over
        # nine tenths of the character height; a font's internal leading
        # keeps the top row clear, and the colon ends short of the right
        # edge. A line cut by its own bounds shows ink at the cut.
        self.assertGreaterEqual(bottom - top, 0.85 * height,
                                f'"{RESULT_PROMPT}" drawn {bottom - top} '
                                f"pixels high in a line of {rect}, for "
                                f"characters {height} high")
        self.assertGreater(top, 0, f'"{RESULT_PROMPT}" cut at the top')
        self.assertLess(right, rect["w"], f'"{RESULT_PROMPT}" cut at the right')

        program.calculate(*TYPICAL)
        rect = program.controls()["ResultLabel"]["rect"]
        drawn = ink(rect)
        self.assertIsNotNone(drawn, f'"{TYPICAL[1]}" not drawn')
        # Figures of a sans serif face stand about 0.72 of its character
        # height (0.75 in MS Sans Serif's bitmaps); 0.68 allows a pixel's
        # rounding at 96 dpi and no smaller font.
        figures = drawn[3] - drawn[1]
        self.assertGreaterEqual(figures, 0.68 * height,
                                f'"{TYPICAL[1]}" drawn {figures} pixels high, '
                                f"for characters {height} high")

    def check_frame_captions_whole(self, program, dpi):
        """Each frame's caption, on the screen, with the face showing on both
        sides of it before the frame's edge goes on: a caption cut at the
        end of its advance widths runs straight into the edge."""
        for name in ("GroupBox1", "GroupBox2"):
            rect = dict(program.controls()[name]["rect"])
            # The caption's line, above the first field.
            rect["h"] = scale(16, dpi)
            values = pixels(rect)

            def columns(accept):
                return sorted({i % rect["w"] for i, (r, g, b)
                               in enumerate(values) if accept(r + g + b)})

            text = columns(lambda total: total < 3 * 128)
            self.assertTrue(text, f"{name}: no caption drawn")
            # The edge is grey and white; the face is lighter than its grey.
            marked = set(columns(lambda total: total < 3 * 200))
            left, right = text[0], text[-1] + 1
            for side, column in (("left", left - 1), ("right", right)):
                self.assertFalse(column in marked,
                                 f"{name} at {dpi} dpi: the edge touches "
                                 f"the caption's {side} end (ink {left}.."
                                 f"{right} of {rect['w']} columns)")

    def test_window_at_each_dpi(self):
        for dpi in DPIS:
            with self.subTest(dpi=dpi):
                # Wine starts anew for another dpi, and again after it.
                with SESSION.screen_dpi(dpi):
                    program = start(self)
                    self.check_layout(program.tree(), dpi)
                    self.check_frame_captions_whole(program, dpi)
                    self.check_result_line_drawn(program, dpi)
                    # To look at, after a calculation.
                    screenshot(program.tree()["window"]["rect"],
                               f"torvanel-{dpi}dpi.png")
                    program.stop()

    def test_focus_starts_on_first_field_and_tab_walks_the_form(self):
        program = start(self)
        program.wait_focus("EditX1")  # where it starts
        for name in TAB_ORDER[1:] + TAB_ORDER[:1]:
            program.key("Tab")
            program.wait_focus(name)
        program.key("shift+Tab")
        program.wait_focus("CalcButton")
        program.key("shift+Tab")
        program.wait_focus("EditF2")


class ScreenReaderTest(unittest.TestCase):
    """A field has no name of its own: screen readers name it after the
    static control just above it in z-order, which must be its label.
    (Windows' oleacc names our fields so, since their real class is the
    system's Edit; Wine's oleacc takes only a window of class "Edit" for an
    edit, so what it says of them shows nothing here.)"""

    def fields(self, program):
        fields = program.probe("names")["fields"]
        self.assertEqual([field["hwnd"] for field in fields],
                         [program.named[name]["hwnd"] for name in FIELDS],
                         "the entry fields in reading order")
        return zip(FIELDS, fields)

    def test_each_field_has_its_label_just_above_it(self):
        program = start(self)
        for name, field in self.fields(program):
            with self.subTest(field=name):
                labels = [c for c in DESIGN.components if c.names == name]
                self.assertEqual(len(labels), 1,
                                 "labels naming the field in the design")
                label, above = labels[0], field["previous"]
                self.assertIsNotNone(above, "no window above the field")
                self.assertEqual(above["hwnd"],
                                 program.named[label.name]["hwnd"],
                                 f'the window above is {above["class"]} '
                                 f'"{above["text"]}", not {label.name}')
                self.assertEqual((above["text"], above["static"]),
                                 (label.text, True),
                                 "the label's text, and a static control")


class AnnouncementTest(unittest.TestCase):
    """Screen readers hear each new point: the result line is a polite live
    region, and after each point it raises the live-region-changed event,
    which screen readers read out wherever the focus is. A refusal or an
    arithmetic failure is read out from its box and leaves the result line
    silent. The events are taken as a screen reader takes them: hooked out of
    context, in the order the program raised them."""

    EVENT_OBJECT_FOCUS = 0x8005
    EVENT_OBJECT_LIVEREGIONCHANGED = 0x8019
    OBJID_CLIENT = -4
    CHILDID_SELF = 0

    # What the user asks for: the sightings, and the box that answers (None:
    # the point, which the result line then shows and announces).
    STEPS = (
        ("a point", TYPICAL, None),
        ("the same point again", TYPICAL, None),
        ("a refusal", (("0",) * 6, None), ZERO_ANGLE),
        ("an arithmetic failure",
         (("0", "0", "45", "0", "1e300", "46"), None), INVALID_OP),
        ("another point", SYMMETRIC, None),
    )

    def announced(self, program, carried):
        """The live-region events raised before the focus moves to EditX1
        now, as (control, object, child, text): events come in the order the
        program raised them, so once the focus event is in, every earlier one
        is. `carried` holds the events already taken that came after the
        last such move; it keeps those that come after this one."""
        field = program.named["EditX1"]["hwnd"]

        def focus_event(seen):
            return next((i for i, event in enumerate(seen)
                         if event["event"] == self.EVENT_OBJECT_FOCUS
                         and event["hwnd"] == field), None)

        program.click("EditX1")
        poll(lambda: carried.extend(program.probe("events")["events"]) or carried,
             lambda seen: focus_event(seen) is not None,
             "the focus event of EditX1")
        end = focus_event(carried)
        before, carried[:] = carried[:end], carried[end + 1:]
        return [(program.names.get(event["hwnd"], event["hwnd"]),
                 event["object"], event["child"], event["text"])
                for event in before
                if event["event"] == self.EVENT_OBJECT_LIVEREGIONCHANGED]

    def test_each_point_is_announced_and_nothing_else(self):
        program = start(self)
        program.probe("events-start")
        carried = []
        for step, (values, point), message in self.STEPS:
            with self.subTest(step=step), program.no_box_left_after_failure():
                program.set_fields(values)
                program.click("CalcButton")
                if message:
                    self.assertEqual(program.wait_box()["texts"], [message])
                    program.key("Return")
                    program.wait_no_box()
                else:
                    program.wait_result(point)
                self.assertEqual(
                    self.announced(program, carried),
                    [("ResultLabel", self.OBJID_CLIENT, self.CHILDID_SELF,
                      point)] if point else [])

    # CoGetApartmentType's single-threaded apartments: the process's first
    # (APTTYPE_MAINSTA) or another (APTTYPE_STA).
    SINGLE_THREADED_APARTMENTS = (3, 0)
    LIVE_SETTING_POLITE = 1

    def test_the_program_alone_marks_its_result_line_in_its_own_apartment(self):
        """Torvanel.exe imports no COM: when its result line first speaks it
        loads the run time itself, makes its thread a single-threaded
        apartment and marks the line polite there. Wine's annotation service
        does nothing, so a stand-in registered for it leaves the mark on the
        window for the probe to read; nothing of the tests' is in the program
        until COM loads the stand-in."""
        SESSION.probe("annotation-stand-in", "on")
        self.addCleanup(SESSION.probe, "annotation-stand-in", "off")
        program = start(self)
        self.assertEqual(program.probe("live-marks")["marks"], [],
                         "marked before it spoke")
        program.calculate(*TYPICAL)
        marks = poll(lambda: program.probe("live-marks")["marks"],
                     lambda marks: marks, "a live-region mark")
        self.assertEqual(
            [(program.names.get(mark["hwnd"], mark["hwnd"]),
              mark["live_setting"]) for mark in marks],
            [("ResultLabel", self.LIVE_SETTING_POLITE)])
        self.assertIn(marks[0]["apartment"], self.SINGLE_THREADED_APARTMENTS,
                      "the marking thread's apartment (APTTYPE)")

    def test_without_the_annotation_service_it_starts_and_announces(self):
        # Wine's oleacc.dll holds the service: disabled, COM cannot create
        # it, as on a Windows without it.
        with unittest.mock.patch.dict(os.environ,
                                      {"WINEDLLOVERRIDES": "oleacc="}):
            program = start(self)
        program.probe("events-start")
        program.calculate(*TYPICAL)
        self.assertEqual(self.announced(program, []),
                         [("ResultLabel", self.OBJID_CLIENT,
                           self.CHILDID_SELF, TYPICAL[1])])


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


class ResultLineTest(unittest.TestCase):

    def test_the_longest_result_is_whole_on_the_screen(self):
        values, result = LONGEST
        for dpi in (96, 144):
            with self.subTest(dpi=dpi), SESSION.screen_dpi(dpi):
                program = start(self)
                program.calculate(values, result)
                line = program.controls()["ResultLabel"]["rect"]
                window = program.tree()["window"]
                client = window["client"]
                client_right = client["x"] + client["w"]
                self.assertLessEqual(line["x"] + line["w"], client_right,
                                     "the result line passes the window's edge")
                # From the line's left to the window's edge, the text's ink
                # ends inside the line: nothing reaches the edge.
                band = dict(line, w=client_right - line["x"])
                drawn = ink(band)
                self.assertIsNotNone(drawn, f'"{result}" not drawn')
                self.assertLessEqual(drawn[2], line["w"] + 1,
                                     "ink past the result line's end")
                self.assertGreaterEqual(drawn[2], line["w"] - scale(3, dpi),
                                        "the line's last figure not drawn")
                # Nothing of an earlier text or font is left on the screen:
                # the window painted anew shows the same.
                shown = pixels(band)
                program.probe("redraw")
                poll(lambda: sum(a != b for a, b in zip(pixels(band), shown)),
                     lambda differing: differing == 0,
                     "the window painted anew to look as it did (pixels "
                     "differing)", timeout=3)
                screenshot(window["rect"], f"torvanel-longest-{dpi}dpi.png")
                program.stop()

    def test_its_menu_copies_the_whole_result(self):
        program = start(self)
        values, result = TYPICAL
        program.calculate(values, result)
        SESSION.clipboard("what another program copied")
        program.right_click("ResultLabel")
        program.wait_menu()
        program.key("Down", "Return")
        poll(SESSION.clipboard, lambda text: text == result,
             f'"{result}" on the clipboard')
        self.assertEqual([program.text(name) for name in FIELDS], list(values))
        self.assertEqual(program.text("ResultLabel"), result)
        self.assertIsNone(program.box())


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


class ClosingTest(unittest.TestCase):

    def test_closing_ends_the_program_with_exit_code_0(self):
        def system_menu(program):
            program.key("alt+space")
            poll(lambda: program.probe("focus")["flags"],
                 lambda flags: flags & GUI_INMENUMODE, "the system menu")
            program.key("c")

        for way, close in (("WM_CLOSE", lambda program: program.probe("close")),
                           ("Alt+F4", lambda program: program.key("alt+F4")),
                           ("system menu", system_menu)):
            with self.subTest(way=way):
                program = start(self)
                program.click("EditZ1")
                program.wait_focus("EditZ1")
                close(program)
                self.assertEqual(program.wait_exit(), 0, "exit code")
                self.assertFalse(SESSION.window_exists(),
                                 "the window is still there")


if __name__ == "__main__":
    run_tests.main(__doc__, ARGUMENTS, torvanel="Torvanel.exe",
                   probe="torvanel-probe.exe",
                   runner="the test runner, scripts/wine-run")
