#!/usr/bin/env python3
"""What a release zip holds, as a user finds it before starting anything,
and that it holds nothing of the machine that made it: its entries in the
order of their names, each with the source date that the program's header
carries, a fixed mode, and no other trace of the file system.

    zip_test.py ZIP VERSION [unittest options]
"""

import argparse
import re
import time
import unittest
import zipfile

import pefile

import design  # the texts the program shows
import run_tests

ARGUMENTS = argparse.Namespace()

PROGRAM = "Torvanel.exe"
GUIDE = "ReadMe.txt"
BYTE_ORDER_MARK = b"\xef\xbb\xbf"

# What the window and its boxes say, which the guide quotes and explains.
WINDOW_TEXTS = tuple(design.DESIGN[name].text
                     for name in ("GroupBox1", "GroupBox2", "CalcButton")) + (
                         design.COPY_ITEM,)
MESSAGES = (design.NOT_NUMBERS, design.ZERO_ANGLE, design.EQUAL_SLOPES,
            design.OVERFLOW, design.INVALID_OP)
# Each entry's mode; the program's lets it run straight from an unpacked
# folder on Linux too (under Wine).
MODES = {GUIDE: 0o100644, PROGRAM: 0o100755}


def read(name):
    with zipfile.ZipFile(ARGUMENTS.zip) as archive:
        return archive.read(name)


class ZipTest(unittest.TestCase):

    def test_holds_the_program_and_the_guide_at_its_top(self):
        with zipfile.ZipFile(ARGUMENTS.zip) as archive:
            self.assertEqual(sorted(archive.namelist()), [GUIDE, PROGRAM])

    def test_entries_carry_the_source_date_and_fixed_modes_alone(self):
        with zipfile.ZipFile(ARGUMENTS.zip) as archive:
            entries = archive.infolist()
            program = pefile.PE(data=archive.read(PROGRAM), fast_load=True)
        # A zip keeps local times to two seconds, with no zone: the source
        # date in UTC, rounded down.
        source_date = list(time.gmtime(program.FILE_HEADER.TimeDateStamp)[:6])
        source_date[5] -= source_date[5] % 2
        self.assertEqual([entry.filename for entry in entries], sorted(MODES))
        for entry in entries:
            with self.subTest(entry.filename):
                self.assertEqual(entry.date_time, tuple(source_date))
                self.assertEqual(entry.external_attr >> 16, MODES[entry.filename])
                self.assertEqual(entry.extra, b"", "the file system's extras")

    def test_guide_reads_in_every_notepad(self):
        guide = read(GUIDE)
        self.assertTrue(guide.startswith(BYTE_ORDER_MARK),
                        "no byte order mark: older Notepads take it for ANSI")
        bare = re.search(rb"(?<!\r)\n", guide)
        self.assertIsNone(bare, "a line ends in LF alone: older Notepads show "
                          "it run on into the next")
        guide[len(BYTE_ORDER_MARK):].decode("utf-8")

    def test_guide_names_the_version_and_explains_what_the_program_says(self):
        text = read(GUIDE).decode("utf-8-sig")
        self.assertEqual(text.splitlines()[0], f"Torvanel {ARGUMENTS.version}")
        # Once in the Russian part, once in the English one.
        for said in WINDOW_TEXTS + MESSAGES:
            with self.subTest(text=said):
                self.assertGreaterEqual(text.count(said), 2)


if __name__ == "__main__":
    run_tests.main(__doc__, ARGUMENTS, zip="the release zip",
                   version="the version the project names")
