#!/usr/bin/env python3
"""The comparison in scripts/check-reproducible sees every byte: two folders
pass only when each holds every file of the other with the same bytes; a
single byte changed anywhere, a byte more, a file missing on either side or
nothing to compare at all fails it, naming the file.

Usage: check_reproducible_test.py PROJECT_DIR [unittest options]
"""

import argparse
import os
import subprocess
import tempfile
import unittest

import run_tests

ARGUMENTS = argparse.Namespace()


def check():
    return os.path.join(ARGUMENTS.project, "scripts", "check-reproducible")
# What a release build makes, in small: an executable and a zip, one in a
# subfolder so that the walk goes down.
FILES = {"Torvanel-win32.exe": b"MZ" + bytes(range(256)) * 8,
         "zips/Torvanel-1.0.0-win32.zip": b"PK\x03\x04" + bytes(70000) + b"PK\x05\x06"}


def flip(at):
    """A change of one byte at the index (negative from the end)."""
    def change(content):
        changed = bytearray(content)
        changed[at] ^= 0x01
        return bytes(changed)
    return change


class Comparison(unittest.TestCase):
    def setUp(self):
        scratch = tempfile.TemporaryDirectory()
        self.addCleanup(scratch.cleanup)
        self.scratch = scratch.name

    def folder(self, files):
        folder = tempfile.mkdtemp(dir=self.scratch)
        for path, content in files.items():
            full = os.path.join(folder, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "wb") as file:
                file.write(content)
        return folder

    def compare(self, first, second):
        return subprocess.run([check(), "--compare", first, second],
                              capture_output=True, text=True, timeout=60)

    def test_same_files_pass(self):
        result = self.compare(self.folder(FILES), self.folder(FILES))
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertEqual([line.split()[:2] for line in result.stdout.splitlines()],
                         [["same", name] for name in sorted(FILES)])

    def test_any_difference_fails_naming_the_file(self):
        exe, zip_name = sorted(FILES)
        cases = [
            # what differs, the file, how it changes, what the comparison says
            ("the first byte", exe, flip(0), "byte 0 differs"),
            ("a byte in the middle", zip_name, flip(35000), "byte 35000 differs"),
            ("the last byte", zip_name, flip(-1), f"byte {len(FILES[zip_name]) - 1} differs"),
            ("a byte more", exe, lambda c: c + b"\0", "lengths differ"),
            ("a byte less", exe, lambda c: c[:-1], "lengths differ"),
            ("a file missing", exe, None, "missing from"),
        ]
        for what, name, change, said in cases:
            with self.subTest(what):
                changed = dict(FILES)
                if change is None:
                    del changed[name]
                else:
                    changed[name] = change(FILES[name])
                for first, second in ((FILES, changed), (changed, FILES)):
                    result = self.compare(self.folder(first), self.folder(second))
                    self.assertEqual(result.returncode, 1, result.stdout)
                    self.assertIn(f"DIFFERS {name}: {said}", result.stdout)

    def test_nothing_to_compare_fails(self):
        result = self.compare(self.folder({}), self.folder({}))
        self.assertEqual(result.returncode, 1, result.stdout)


if __name__ == "__main__":
    run_tests.main(__doc__, ARGUMENTS, project="the project's folder")
