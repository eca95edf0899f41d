#!/usr/bin/env python3
"""End-to-end tests of Torvanel.exe under Wine: what a screen reader gets
from it, each field's name and each point announced.

    screen_reader_test.py TORVANEL_EXE PROBE_EXE RUNNER [TEST...] [unittest options]

Works the real program as a user would, through the harness's driver
(harness/driver.py). RUNNER is the test runner, scripts/wine-run; TEST
names a class (or a class's test) to run alone. The Wine prefix comes from
$WINEPREFIX; a persistent wineserver must already run in it (the ctest
fixture "wine" starts one).

A test registers a stand-in for the annotation service for a while, and takes
it away again.
"""

import argparse
import os
import unittest
import unittest.mock

import driver
import run_tests
from design import DESIGN, FIELDS, INVALID_OP, SYMMETRIC, TYPICAL, ZERO_ANGLE
from polling import poll

ARGUMENTS = argparse.Namespace()
# The driver's session over all the tests, for the programs named on the
# command line.
SESSION = driver.ModuleSession(ARGUMENTS)
setUpModule, tearDownModule = SESSION.open, SESSION.close


def start(test, exe=None):
    return SESSION.start(test, exe)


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


if __name__ == "__main__":
    run_tests.main(__doc__, ARGUMENTS, torvanel="Torvanel.exe",
                   probe="torvanel-probe.exe",
                   runner="the test runner, scripts/wine-run")
