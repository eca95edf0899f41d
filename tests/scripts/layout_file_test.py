#!/usr/bin/env python3
"""The layout file's one reader (harness/design.py) takes each column
by its name in the header line: the file with its columns in another order,
and one more that no reader knows, reads as the same layout; a column it
needs, missing, or a row that does not fit the header line, is named.
"""

import argparse
import os
import tempfile
import unittest

import design
import run_tests

ARGUMENTS = argparse.Namespace()


class ColumnsByName(unittest.TestCase):
    def setUp(self):
        directory = tempfile.TemporaryDirectory()
        self.addCleanup(directory.cleanup)
        self.path = os.path.join(directory.name, "main_form_layout.tsv")
        self.columns, self.rows = design.read_table(ARGUMENTS.layout)
        self.layout = design.Design(ARGUMENTS.layout)

    def test_columns_moved_and_one_more_read_the_same(self):
        # The header line starts with the name: the rest in reverse order.
        moved = self.columns[:1] + self.columns[:0:-1] + ["note"]
        rows = [dict(row, note="not a column of ours") for row in self.rows]
        design.write_table(self.path, moved, rows)
        read = design.Design(self.path)
        self.assertEqual((read.form, read.components),
                         (self.layout.form, self.layout.components))

    def test_a_column_missing_is_named(self):
        design.write_table(self.path,
                           [c for c in self.columns if c != "copy_item"],
                           self.rows)
        with self.assertRaisesRegex(ValueError, "no column copy_item"):
            design.Design(self.path)

    def test_a_row_that_does_not_fit_the_header_line_is_named(self):
        design.write_table(self.path, self.columns, self.rows)
        with open(self.path, "a", encoding="utf-8") as file:
            file.write("Stray\tTLabel\n")
        with self.assertRaisesRegex(ValueError, r":\d+: 2 columns"):
            design.Design(self.path)


if __name__ == "__main__":
    run_tests.main(__doc__, ARGUMENTS,
                   layout="tests/data/main_form_layout.tsv")
