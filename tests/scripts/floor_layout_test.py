#!/usr/bin/env python3
"""The start-up floor's window comes from the layout file
(bench/startup/make_floor_layout.py, through harness/design.py): a
change of the file changes the floor, and the floor makes its controls in
Torvanel's order.
"""

import argparse
import os
import re
import subprocess
import tempfile
import unittest

import design
import run_tests

ARGUMENTS = argparse.Namespace()


class FloorLayout(unittest.TestCase):
    def setUp(self):
        directory = tempfile.TemporaryDirectory()
        self.addCleanup(directory.cleanup)
        self.directory = directory.name
        self.columns, self.rows = design.read_table(ARGUMENTS.layout)

    def generate(self, rows):
        layout = os.path.join(self.directory, "main_form_layout.tsv")
        design.write_table(layout, self.columns, rows)
        output = os.path.join(self.directory, "layout.h")
        result = subprocess.run(
            ["python3", ARGUMENTS.generator, layout, output],
            capture_output=True, text=True)
        self.assertEqual(result.returncode, 0, result.stderr)
        with open(output, encoding="ascii") as file:
            return file.read()

    def changed(self, name, column, value):
        rows = [dict(row) for row in self.rows]
        next(row for row in rows if row["name"] == name)[column] = value
        return rows

    def test_a_change_of_the_layout_file_changes_the_floor(self):
        unchanged = self.generate(self.rows)
        cases = [
            # row, column, new value, what the floor's header must then hold
            ("Form", "width", "400", "kFormWidth96 = 400"),
            ("Form", "height", "170", "kFormHeight96 = 170"),
            ("Form", "text", "Another caption", 'FLOOR_CAPTION L"Another caption"'),
            ("Form", "font", "MS Sans Serif -13", '{L"MS Sans Serif", -13}'),
            ("ResultLabel", "font", "Arial -21", '{L"Arial", -21}'),
            ("EditZ2", "left", "40", "/* EditZ2 */ {kEdit, 2, 40, 48, 121, 21,"),
            ("CalcButton", "top", "130", "/* CalcButton */ {kButton, kNoParent, 8, 130,"),
            ("GroupBox1", "width", "170", "/* GroupBox1 */ {kGroupBox, kNoParent, 8, 8, 170,"),
            ("Label3", "text", "G", '/* Label3 */ {kLabel, 1, 16, 80, 6, 13, L"G", 0}'),
        ]
        for name, column, value, wanted in cases:
            with self.subTest(name=name, column=column):
                floor = self.generate(self.changed(name, column, value))
                self.assertNotEqual(floor, unchanged)
                self.assertIn(wanted, floor)

    def test_a_column_it_needs_missing_is_named(self):
        self.columns = [c for c in self.columns if c != "top"]
        layout = os.path.join(self.directory, "main_form_layout.tsv")
        design.write_table(layout, self.columns, self.rows)
        result = subprocess.run(
            ["python3", ARGUMENTS.generator, layout,
             os.path.join(self.directory, "layout.h")],
            capture_output=True, text=True)
        self.assertNotEqual(result.returncode, 0)
        self.assertIn("no column top", result.stderr)

    def test_controls_come_in_torvanels_order_of_making(self):
        floor = self.generate(self.rows)
        made = re.findall(r"^ +/\* (\w+) \*/", floor, re.MULTILINE)
        self.assertCountEqual(made, [r["name"] for r in self.rows
                                     if r["name"] != "Form"])
        for fields in self.rows:
            with self.subTest(fields["name"]):
                if fields["parent"] not in ("-", "Form"):
                    self.assertLess(made.index(fields["parent"]),
                                    made.index(fields["name"]))
                # Screen readers name a field after the label right above it.
                if fields["names"] != "-":
                    self.assertEqual(made.index(fields["names"]),
                                     made.index(fields["name"]) + 1)
        # Tab stops of one parent in tab order.
        for parent in {f["parent"] for f in self.rows}:
            stops = sorted((f for f in self.rows
                            if f["parent"] == parent and f["tab_order"] != "-"),
                           key=lambda f: int(f["tab_order"]))
            places = [made.index(f["name"]) for f in stops]
            self.assertEqual(places, sorted(places), parent)


if __name__ == "__main__":
    run_tests.main(__doc__, ARGUMENTS,
                   generator="bench/startup/make_floor_layout.py",
                   layout="tests/data/main_form_layout.tsv")
