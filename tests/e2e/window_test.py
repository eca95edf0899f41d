#!/usr/bin/env python3
"""End-to-end tests of Torvanel.exe under Wine: the window as it shows at
each dpi (its layout, its frames' captions, the result line drawn, where Tab
goes), the longest result and the result line's menu, and closing it.

    window_test.py TORVANEL_EXE PROBE_EXE RUNNER [TEST...] [unittest options]

Works the real program as a user would, through the harness's driver
(harness/driver.py). RUNNER is the test runner, scripts/wine-run; TEST
names a class (or a class's test) to run alone. The Wine prefix comes from
$WINEPREFIX; a persistent wineserver must already run in it (the ctest
fixture "wine" starts one).

The tests change Wine's dpi for a while, and leave Wine's own when they
end.
"""

import argparse
import unittest

import driver
import run_tests
from machine_contract import machine_share
from design import (
    CAPTION, DESIGN, DPIS, FIELDS, LONGEST, RESULT_FONT_HEIGHT, RESULT_PROMPT,
    TAB_ORDER, TYPICAL, scale)
from driver import (
    GUI_INMENUMODE, WS_CAPTION, WS_MAXIMIZEBOX, WS_MINIMIZEBOX, WS_SYSMENU,
    WS_TABSTOP, WS_THICKFRAME, descendants, name_controls)
from polling import patience, poll
from screen import ink, pixels, screenshot

# The longest result is checked at 100 % and 150 %.
LONGEST_AT_DPIS = (96, 144)
# Inside the emulated PC, the walk's share: Wine's own dpi and 150 %, the
# bitmap face and the scalable one; each other dpi is the same code at
# another scale, and a restart of Wine there takes a minute.
MACHINE_DPIS = (96, 144)

ARGUMENTS = argparse.Namespace()
# The driver's session over all the tests, for the programs named on the
# command line.
SESSION = driver.ModuleSession(ARGUMENTS)
setUpModule, tearDownModule = SESSION.open, SESSION.close


def start(test, exe=None):
    return SESSION.start(test, exe)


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

    def check_longest_result_whole(self, program, dpi):
        """The longest result, after the typical one, whole on the screen,
        with nothing of the earlier text left."""
        values, result = LONGEST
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
             "differing)", timeout=patience(3))
        screenshot(window["rect"], f"torvanel-longest-{dpi}dpi.png")

    def test_window_at_each_dpi(self):
        for dpi in machine_share(DPIS, MACHINE_DPIS):
            with self.subTest(dpi=dpi):
                # Wine starts anew for each dpi but its own, so each dpi's
                # checks share one program.
                with SESSION.screen_dpi(dpi):
                    program = start(self)
                    self.check_layout(program.tree(), dpi)
                    self.check_frame_captions_whole(program, dpi)
                    self.check_result_line_drawn(program, dpi)
                    # To look at, after a calculation.
                    screenshot(program.tree()["window"]["rect"],
                               f"torvanel-{dpi}dpi.png")
                    if dpi in LONGEST_AT_DPIS:
                        self.check_longest_result_whole(program, dpi)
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


class ResultLineTest(unittest.TestCase):

    def test_its_menu_copies_the_whole_result(self):
        program = start(self)
        values, result = TYPICAL
        program.calculate(values, result)
        SESSION.clipboard("what another program copied")
        program.right_click("ResultLabel")
        program.wait_menu()
        program.key("Down", "Return")
        # Read once the copy is done (copy_menu_test.py says why).
        program.wait_menu_closed()
        self.assertIsNone(program.box())
        self.assertEqual(SESSION.clipboard(), result)
        self.assertEqual([program.text(name) for name in FIELDS], list(values))
        self.assertEqual(program.text("ResultLabel"), result)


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
