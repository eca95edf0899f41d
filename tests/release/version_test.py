#!/usr/bin/env python3
"""What a built executable says of its version and its source, read back out
of its own bytes, so no Windows is needed: the version of project() in the
version resource's numbers and strings and in the manifest's identity; the
commit it was built from in the product version, which Explorer's Properties
show; and in its header the commit's time (or $SOURCE_DATE_EPOCH), not the
time it was linked.

    version_test.py EXECUTABLE VERSION SOURCE_DIR [unittest options]

The commit is asked of git here, not taken from the build, so a build that
names a stale or wrong one fails.
"""

import argparse
import os
import subprocess
import unittest
import xml.etree.ElementTree as ET

import pefile

import pe_resources
import run_tests

ARGUMENTS = argparse.Namespace()

ASM_V1 = "{urn:schemas-microsoft-com:asm.v1}"


def git(source_dir, *arguments):
    return subprocess.run(["git", "-C", source_dir, *arguments], check=True,
                          capture_output=True, text=True).stdout.strip()


def source_of(source_dir):
    """(how the product version names the source, the commit's time or None),
    from the state of the checkout now."""
    try:
        top = git(source_dir, "rev-parse", "--show-toplevel")
        if os.path.realpath(top) != os.path.realpath(source_dir):
            return "commit unknown", None
        commit, time = git(source_dir, "log", "-1", "--format=%H %ct").split()
        changes = subprocess.run(
            [os.path.join(source_dir, "scripts", "uncommitted"), source_dir],
            check=True, capture_output=True, text=True).stdout
    except (OSError, subprocess.CalledProcessError, ValueError):
        return "commit unknown", None
    return f"commit {commit[:7]}{', modified' if changes else ''}", int(time)


def four_numbers(most, least):
    return (most >> 16, most & 0xFFFF, least >> 16, least & 0xFFFF)


def strings_of(pe):
    """{name: text} of the version's first string table: what Explorer shows."""
    for info in pe.FileInfo[0] if hasattr(pe, "FileInfo") else []:
        if info.Key == b"StringFileInfo" and info.StringTable:
            return {name.decode(): text.decode()
                    for name, text in info.StringTable[0].entries.items()}
    return {}


class VersionTest(unittest.TestCase):

    @classmethod
    def setUpClass(cls):
        cls.pe = pefile.PE(ARGUMENTS.executable)
        if not hasattr(cls.pe, "VS_FIXEDFILEINFO"):
            raise AssertionError(f"{ARGUMENTS.executable} has no version resource")
        # The fixed part's numbers are what Windows compares.
        fixed = cls.pe.VS_FIXEDFILEINFO[0]
        cls.file_version = four_numbers(fixed.FileVersionMS, fixed.FileVersionLS)
        cls.product_version = four_numbers(fixed.ProductVersionMS,
                                           fixed.ProductVersionLS)
        cls.strings = strings_of(cls.pe)

    def test_names_the_version_in_every_place_windows_reads_it(self):
        # Windows counts four numbers: 1.0.0 is 1.0.0.0 there.
        numbers = [int(part) for part in ARGUMENTS.version.split(".")]
        four = tuple(numbers + [0] * (4 - len(numbers)))
        four_text = ".".join(map(str, four))
        manifest = ET.fromstring(pe_resources.manifest(self.pe))
        # The program's own identity is the manifest's first.
        identity = manifest.find(f"{ASM_V1}assemblyIdentity")
        cases = [
            # what,                  found,                                  wanted
            ("FILEVERSION",          self.file_version,                      four),
            ("PRODUCTVERSION",       self.product_version,                   four),
            ("FileVersion",          self.strings.get("FileVersion"),        four_text),
            ("the manifest's name",  identity.get("name"),                   "Torvanel"),
            ("the manifest's version", identity.get("version"),              four_text),
        ]
        for what, found, wanted in cases:
            with self.subTest(what):
                self.assertEqual(found, wanted)

    def test_product_version_names_the_commit(self):
        naming, _ = source_of(ARGUMENTS.source_dir)
        self.assertEqual(self.strings.get("ProductVersion"),
                         f"{ARGUMENTS.version} ({naming})",
                         "the build names another source than the checkout's: "
                         "a stale build, or a wrong lookup")

    def test_header_time_stamp_is_the_source_date(self):
        _, commit_time = source_of(ARGUMENTS.source_dir)
        wanted = os.environ.get("SOURCE_DATE_EPOCH") or commit_time
        if wanted is None:
            self.skipTest("no commit and no SOURCE_DATE_EPOCH: the linker's clock")
        self.assertEqual(self.pe.FILE_HEADER.TimeDateStamp, int(wanted),
                         "the header's time stamp is not the source date")


if __name__ == "__main__":
    run_tests.main(__doc__, ARGUMENTS, executable="the built executable",
                   version="the version project() names",
                   source_dir="the project's folder")
