#!/usr/bin/env python3
"""cmake/reproducible_zip.py, which packs the release zips: the same files
give the same bytes whatever their times, modes, owner and order on disk and
whatever the packer's time zone; the entries are in the order of their names,
each with the source date (UTC, no earlier than a zip can hold) and mode 0644
or 0755, and carry nothing else.

Usage: reproducible_zip_test.py PROJECT_DIR [unittest options]
"""

import argparse
import os
import subprocess
import sys
import tempfile
import time
import unittest

import run_tests
import zipfile

ARGUMENTS = argparse.Namespace()


def packer():
    return os.path.join(ARGUMENTS.project, "cmake", "reproducible_zip.py")
# 2023-11-14 22:13:21 UTC: an odd second, which a zip's two-second times
# round down.
SOURCE_DATE = 1700000001
FILES = {"Torvanel.exe": (b"MZ" + bytes(range(256)) * 40, 0o755),
         "ReadMe.txt": (b"\xef\xbb\xbfTorvanel\r\n", 0o644),
         "docs/a.txt": (b"a", 0o644), "Z.txt": (b"z", 0o644), "b.txt": (b"b", 0o644)}


class ReproducibleZip(unittest.TestCase):
    def setUp(self):
        scratch = tempfile.TemporaryDirectory()
        self.addCleanup(scratch.cleanup)
        self.scratch = scratch.name

    def stage(self, name, modes=lambda mode: mode, file_time=0, order=sorted):
        folder = os.path.join(self.scratch, name)
        for path in order(FILES):
            content, mode = FILES[path]
            full = os.path.join(folder, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "wb") as file:
                file.write(content)
            os.chmod(full, modes(mode))
            os.utime(full, (file_time, file_time))
        return folder

    def pack(self, folder, source_date=SOURCE_DATE, zone="UTC"):
        record = os.path.join(self.scratch, "source-date-epoch")
        with open(record, "w") as file:
            file.write("" if source_date is None else f"{source_date}\n")
        archive = folder + ".zip"
        subprocess.run([sys.executable, packer(), folder, archive, record], check=True,
                       env={**os.environ, "TZ": zone}, timeout=60)
        with open(archive, "rb") as file:
            return file.read()

    def test_same_files_same_bytes(self):
        first = self.pack(self.stage("first"))
        cases = [
            # what differs, how the files are staged, the packer's time zone
            ("the files' times", dict(file_time=1800000000), "UTC"),
            ("the modes, but for the executable bit",
             dict(modes=lambda mode: mode & 0o700), "UTC"),
            ("the order the files were written in",
             dict(order=lambda names: sorted(names, reverse=True)), "UTC"),
            ("the time zone", {}, "Asia/Tokyo"),
        ]
        for what, staging, zone in cases:
            with self.subTest(what):
                self.assertEqual(self.pack(self.stage(what, **staging), zone=zone),
                                 first)

    def test_entries_carry_names_contents_date_and_mode_alone(self):
        folder = self.stage("folder", order=lambda names: sorted(names, reverse=True))
        path = os.path.join(self.scratch, "folder.zip")
        self.pack(folder)
        with zipfile.ZipFile(path) as archive:
            entries = archive.infolist()
            self.assertEqual([e.filename for e in entries], sorted(FILES))
            for entry in entries:
                with self.subTest(entry.filename):
                    content, mode = FILES[entry.filename]
                    self.assertEqual(archive.read(entry), content)
                    self.assertEqual(entry.date_time, (2023, 11, 14, 22, 13, 20))
                    self.assertEqual(entry.external_attr >> 16, 0o100000 | mode)
                    self.assertEqual(entry.extra, b"", "the file system's extras")
                    self.assertEqual(entry.compress_type, zipfile.ZIP_DEFLATED)

    def test_dates_a_zip_cannot_hold_or_none(self):
        folder = self.stage("folder")
        path = folder + ".zip"
        before = time.gmtime(time.time() - 2)[:6]
        cases = [
            # the source date, the entries' time (None: the clock's)
            (0, (1980, 1, 1, 0, 0, 0)),
            (None, None),
        ]
        for source_date, wanted in cases:
            with self.subTest(source_date=source_date):
                self.pack(folder, source_date)
                with zipfile.ZipFile(path) as archive:
                    found = {e.date_time for e in archive.infolist()}
                if wanted is None:
                    after = time.gmtime(time.time())[:6]
                    self.assertEqual(len(found), 1)
                    self.assertTrue(before <= found.pop() <= after)
                else:
                    self.assertEqual(found, {wanted})


if __name__ == "__main__":
    run_tests.main(__doc__, ARGUMENTS, project="the project's folder")
