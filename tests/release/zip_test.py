#!/usr/bin/env python3
"""What a release zip holds, as a user finds it before starting anything,
and that it holds nothing of the machine that made it: its entries in the
order of their names, each with the source date that the program's header
carries, a fixed mode, and no other trace of the file system.

    zip_test.py ZIP VERSION [unittest options]
"""

import os
import re
import sys
import time
import unittest
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "e2e"))
import pe_reader  # noqa: E402
import torvanel_driver as driver  # noqa: E402  (the texts the program shows)

if __name__ == "__main__":
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    ZIP, VERSION = sys.argv[1:3]

PROGRAM = "Torvanel.exe"
GUIDE = "ReadMe.txt"
BYTE_ORDER_MARK = b"\xef\xbb\xbf"

# What the window and its boxes say, which the guide quotes and explains.
WINDOW_TEXTS = tuple(driver.DESIGN[name].text
                     for name in ("GroupBox1", "GroupBox2", "CalcButton")) + (
                         driver.COPY_ITEM,)
MESSAGES = (driver.NOT_NUMBERS, driver.ZERO_ANGLE, driver.EQUAL_SLOPES,
            driver.OVERFLOW, driver.INVALID_OP)
# Each entry's mode; the program's lets it run straight from an unpacked
# folder on Linux too (under Wine).
MODES = {GUIDE: 0o100644, PROGRAM: 0o100755}


def read(name):
    with zipfile.ZipFile(ZIP) as archive:
        return archive.read(name)


class ZipTest(unittest.TestCase):

    def test_holds_the_program_and_the_guide_at_its_top(self):
        with zipfile.ZipFile(ZIP) as archive:
            self.assertEqual(sorted(archive.namelist()), [GUIDE, PROGRAM])

    def test_entries_carry_the_source_date_and_fixed_modes_alone(self):
        with zipfile.ZipFile(ZIP) as archive:
            entries = archive.infolist()
            program = pe_reader.PE(archive.read(PROGRAM))
        # A zip keeps local times to two seconds, with no zone: the source
        # date in UTC, rounded down.
        source_date = list(time.gmtime(program.time_stamp)[:6])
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
        self.assertEqual(text.splitlines()[0], f"Torvanel {VERSION}")
        # Once in the Russian part, once in the English one.
        for said in WINDOW_TEXTS + MESSAGES:
            with self.subTest(text=said):
                self.assertGreaterEqual(text.count(said), 2)


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0], *sys.argv[3:]], verbosity=2)
