#!/usr/bin/env python3
"""A release zip as a user gets it: unpacked into an empty folder, started
from there, one calculation typed in and clicked, closed.

    unpacked_test.py ZIP PROBE_EXE RUNNER [unittest options]

Drives the program with the end-to-end tests' driver (tests/e2e/
torvanel_driver.py), in the same Wine session: $WINEPREFIX with a persistent
wineserver, X screen $DISPLAY. RUNNER is the test runner, scripts/wine-run.
"""

import contextlib
import os
import sys
import tempfile
import unittest
import zipfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                "..", "e2e"))
import torvanel_driver as driver  # noqa: E402

# The driver's session over all the tests, for the programs named on the
# command line.
SESSION = driver.ModuleSession()
setUpModule, tearDownModule = SESSION.open, SESSION.close


class UnpackedTest(unittest.TestCase):

    def test_unpacked_program_calculates_and_closes_with_exit_code_0(self):
        # Beside the zip, in the build tree, which any runner can see: a Wine
        # that lives in a tree of its own may not see the host's /tmp.
        folder = self.enterContext(tempfile.TemporaryDirectory(
            prefix="unpacked-", dir=os.path.dirname(os.path.abspath(ZIP))))
        with zipfile.ZipFile(ZIP) as archive:
            archive.extractall(folder)
        # Explorer starts a program in its own folder.
        self.enterContext(contextlib.chdir(folder))
        program = SESSION.start(self, os.path.join(folder, "Torvanel.exe"))

        values, result = driver.TYPICAL
        for name, value in zip(driver.FIELDS, values):
            program.retype(name, value)
        program.click("CalcButton")
        program.wait_result(result)

        program.probe("close")
        self.assertEqual(program.wait_exit(), 0, "exit code")


if __name__ == "__main__":
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    ZIP = sys.argv[1]
    # No Torvanel.exe of the build: the one in the zip is started.
    SESSION.programs = (None, *sys.argv[2:4])
    unittest.main(argv=[sys.argv[0], *sys.argv[4:]], verbosity=2)
