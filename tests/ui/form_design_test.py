#!/usr/bin/env python3
"""The design file read once: what the end-to-end driver reads from
tests/data/main_form_layout.tsv (torvanel_driver.Design) is what the
in-process tests read from it (form_design.cpp, printed by
form-design-dump), row by row and column by column, the font each control is
drawn in included. Two readers of one file that disagree would hold the
program to two designs, and a fault in either would pass the tests that use
it."""

import argparse
import dataclasses
import json
import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                "..", "e2e"))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                "..", "scripts"))

import script_test  # noqa: E402
import torvanel_driver as driver  # noqa: E402

ARGUMENTS = argparse.Namespace()


def as_json(value):
    """Tuples as the lists JSON gives back."""
    return json.loads(json.dumps(value))


class OneReadingTest(unittest.TestCase):

    @classmethod
    def setUpClass(cls):
        code, out, err = driver.run_quietly([ARGUMENTS.runner,
                                             ARGUMENTS.dump])
        if code != 0:
            raise AssertionError(f"form-design-dump exited with {code}: {err}")
        cls.cpp = json.loads(out)
        cls.design = driver.Design()

    def test_the_form(self):
        form = self.design.form
        self.assertEqual(self.cpp["form"], as_json({
            "window_class": form.window_class, "width": form.width,
            "height": form.height, "font": form.font, "text": form.text}))

    def test_each_component_column_by_column(self):
        self.assertEqual([row["name"] for row in self.cpp["components"]],
                         [c.name for c in self.design.components],
                         "the components, in order")
        for cpp, component in zip(self.cpp["components"],
                                  self.design.components):
            with self.subTest(component=component.name):
                read = as_json(dataclasses.asdict(component))
                read["drawn_font"] = as_json(self.design.font_of(component))
                self.assertEqual(read, cpp)

    def test_the_tab_walk(self):
        self.assertEqual(list(self.design.tab_walk()), self.cpp["tab_walk"])


if __name__ == "__main__":
    script_test.main(__doc__, ARGUMENTS,
                     runner="the runner of this build's programs",
                     dump="form-design-dump.exe")
