#!/usr/bin/env python3
"""A release zip as a user gets it: unpacked into an empty folder, started
from there, one calculation typed in and clicked, closed.

    unpacked_test.py ZIP PROBE_EXE RUNNER [unittest options]

Drives the program with the harness's driver (harness/driver.py), in
the same Wine session as the end-to-end tests: $WINEPREFIX with a persistent
wineserver, X screen $DISPLAY. RUNNER is the test runner, scripts/wine-run.
"""

import argparse
import contextlib
import os
import tempfile
import unittest
import zipfile

import driver
import run_tests
from design import TYPICAL

ARGUMENTS = argparse.Namespace()
# The driver's session over all the tests, for the programs named on the
# command line; no Torvanel.exe of the build: the one in the zip is started.
SESSION = driver.ModuleSession(ARGUMENTS)
setUpModule, tearDownModule = SESSION.open, SESSION.close


class UnpackedTest(unittest.TestCase):

    def test_unpacked_program_calculates_and_closes_with_exit_code_0(self):
        # Beside the zip, in the build tree, which any runner can see: a Wine
        # that lives in a tree of its own may not see the host's /tmp.
        folder = self.enterContext(tempfile.TemporaryDirectory(
            prefix="unpacked-", dir=os.path.dirname(os.path.abspath(ARGUMENTS.zip))))
        with zipfile.ZipFile(ARGUMENTS.zip) as archive:
            archive.extractall(folder)
        # Explorer starts a program in its own folder.
        self.enterContext(contextlib.chdir(folder))
        program = SESSION.start(self, os.path.join(folder, "Torvanel.exe"))

        program.type_and_calculate(*TYPICAL)

        program.probe("close")
        self.assertEqual(program.wait_exit(), 0, "exit code")


if __name__ == "__main__":
    run_tests.main(__doc__, ARGUMENTS, zip="the release zip",
                   probe="torvanel-probe.exe",
                   runner="the test runner, scripts/wine-run")
