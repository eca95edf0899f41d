#!/usr/bin/env python3
"""A release zip as a user gets it: unpacked into an empty folder, started
from there, one calculation typed in and clicked, closed.

    unpacked_test.py ZIP PROBE_EXE WINE_LOADER [unittest options]

Drives the program with the end-to-end test's tools (tests/e2e), in the same
Wine session: $WINEPREFIX with a persistent wineserver, X screen $DISPLAY.
"""

import contextlib
import os
import sys
import tempfile
import unittest
import zipfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                "..", "e2e"))
import e2e_test as e2e  # noqa: E402

if __name__ == "__main__":
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    ZIP, e2e.PROBE, e2e.WINE = sys.argv[1:4]
    for variable in ("WINEPREFIX", "DISPLAY"):
        if not os.environ.get(variable):
            sys.exit(f"unpacked_test.py: ${variable} is not set")

setUpModule = e2e.setUpModule
tearDownModule = e2e.tearDownModule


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
        program = e2e.Torvanel(self, os.path.join(folder, "Torvanel.exe"))

        values, result = e2e.TYPICAL
        for name, value in zip(e2e.FIELDS, values):
            program.retype(name, value)
        program.click("CalcButton")
        program.wait_result(result)

        e2e.probe("close")
        self.assertEqual(program.wait_exit(), 0, "exit code")


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0], *sys.argv[4:]], verbosity=2)
