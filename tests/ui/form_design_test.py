#!/usr/bin/env python3
"""The design file read once: what the end-to-end driver reads from
tests/data/main_form_layout.tsv (tests/harness/design.py) is what the
in-process tests read from it (form_design.cpp, printed by
form-design-dump), row by row and column by column, the font each control is
drawn in included. Two readers of one file that disagree would hold the
program to two designs, and a fault in either would pass the tests that use
it."""

import argparse
import dataclasses
import json
import os
import tempfile
import unittest

import design
import driver
import run_tests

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
        cls.design = design.Design()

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



class ColumnsByNameTest(unittest.TestCase):
    """The harness reads the design file's columns by the names in its header
    line: the same file with its columns in another order, and one more that
    no reader knows, reads the same."""

    def test_columns_moved_read_the_same(self):
        with open(design.Design.PATH, encoding="utf-8") as file:
            lines = file.read().splitlines()
        moved = []
        for line in lines:
            header = line.startswith(design.HEADER)
            if line.startswith("#") and not header or not line.strip():
                moved.append(line)
                continue
            cells = (line[2:] if header else line).split("\t")
            # The header line is the one that starts with the name.
            cells = cells[:1] + cells[:0:-1] + [
                "note" if header else "not a column of ours"]
            moved.append(("# " if header else "") + "\t".join(cells))
        self.assertNotEqual(moved, lines)
        with tempfile.TemporaryDirectory() as directory:
            path = os.path.join(directory, "moved.tsv")
            with open(path, "w", encoding="utf-8") as file:
                file.write("\n".join(moved) + "\n")
            read = design.Design(path)
        self.assertEqual((read.form, read.components),
                         (design.DESIGN.form, design.DESIGN.components))


if __name__ == "__main__":
    run_tests.main(__doc__, ARGUMENTS,
                     runner="the runner of this build's programs",
                     dump="form-design-dump.exe")
