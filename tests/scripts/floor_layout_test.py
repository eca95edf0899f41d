#!/usr/bin/env python3
"""The start-up floor's window comes from the design file
(bench/startup/make_floor_layout.py): a change of the file changes the floor,
wherever the columns stand, and the floor makes its controls in Torvanel's
order.
"""

import argparse
import os
import re
import subprocess
import tempfile
import unittest

import run_tests

ARGUMENTS = argparse.Namespace()


def read_design():
    with open(ARGUMENTS.design, encoding="utf-8") as file:
        lines = file.read().splitlines()
    first_row = next(i for i, line in enumerate(lines) if not line.startswith("#"))
    header = lines[first_row - 1][1:].strip().split("\t")
    rows = [line.split("\t") for line in lines[first_row:] if line.strip()]
    return header, rows


def write_design(directory, header, rows):
    path = os.path.join(directory, "main_form_layout.tsv")
    with open(path, "w", encoding="utf-8") as file:
        file.write("# a design\n# " + "\t".join(header) + "\n")
        file.writelines("\t".join(row) + "\n" for row in rows)
    return path


class FloorLayout(unittest.TestCase):
    def setUp(self):
        directory = tempfile.TemporaryDirectory()
        self.addCleanup(directory.cleanup)
        self.directory = directory.name
        self.header, self.rows = read_design()

    def generate(self, header, rows):
        output = os.path.join(self.directory, "layout.h")
        result = subprocess.run(
            ["python3", ARGUMENTS.generator, write_design(self.directory, header, rows),
             output], capture_output=True, text=True)
        self.assertEqual(result.returncode, 0, result.stderr)
        with open(output, encoding="ascii") as file:
            return file.read()

    def changed(self, name, column, value):
        rows = [list(row) for row in self.rows]
        row = next(r for r in rows if r[self.header.index("name")] == name)
        row[self.header.index(column)] = value
        return rows

    def test_a_change_of_the_design_changes_the_floor(self):
        original = self.generate(self.header, self.rows)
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
                floor = self.generate(self.header, self.changed(name, column, value))
                self.assertNotEqual(floor, original)
                self.assertIn(wanted, floor)

    def test_the_columns_are_taken_by_name(self):
        order = list(reversed(range(len(self.header))))
        floor = self.generate([self.header[i] for i in order],
                              [[row[i] for i in order] for row in self.rows])
        self.assertEqual(floor, self.generate(self.header, self.rows))
        # A column it needs, missing, is named.
        keep = [i for i, name in enumerate(self.header) if name != "top"]
        output = os.path.join(self.directory, "layout.h")
        result = subprocess.run(
            ["python3", ARGUMENTS.generator,
             write_design(self.directory, [self.header[i] for i in keep],
                          [[row[i] for i in keep] for row in self.rows]), output],
            capture_output=True, text=True)
        self.assertNotEqual(result.returncode, 0)
        self.assertIn("no column top", result.stderr)

    def test_controls_come_in_torvanels_order_of_making(self):
        floor = self.generate(self.header, self.rows)
        made = re.findall(r"^ +/\* (\w+) \*/", floor, re.MULTILINE)
        name = self.header.index("name")
        self.assertCountEqual(made, [r[name] for r in self.rows if r[name] != "Form"])
        for row in self.rows:
            fields = dict(zip(self.header, row))
            with self.subTest(fields["name"]):
                if fields["parent"] not in ("-", "Form"):
                    self.assertLess(made.index(fields["parent"]), made.index(fields["name"]))
                # Screen readers name a field after the label right above it.
                if fields["names"] != "-":
                    self.assertEqual(made.index(fields["names"]),
                                     made.index(fields["name"]) + 1)
        # Tab stops of one parent in tab order.
        rows = [dict(zip(self.header, r)) for r in self.rows]
        for parent in {f["parent"] for f in rows}:
            stops = sorted((f for f in rows
                            if f["parent"] == parent and f["tab_order"] != "-"),
                           key=lambda f: int(f["tab_order"]))
            places = [made.index(f["name"]) for f in stops]
            self.assertEqual(places, sorted(places), parent)

if __name__ == "__main__":
    run_tests.main(__doc__, ARGUMENTS,
                     generator="bench/startup/make_floor_layout.py",
                     design="tests/data/main_form_layout.tsv")
