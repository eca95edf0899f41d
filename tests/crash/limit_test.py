#!/usr/bin/env python3
"""crash.null_write's time limit, when its folder's tests run alone (as
crash.fails_in_seconds runs them), is stretched by the emulated PC's
slowdown as it is in the whole tree's run: asked of ctest with the factor
set here by the test.

    limit_test.py CTEST FOLDER
"""

import argparse
import json
import os
import subprocess
import unittest

import run_tests

ARGUMENTS = argparse.Namespace()
LIMIT = 60  # as registered


def limit_of(test, factor):
    listing = subprocess.run(
        [ARGUMENTS.ctest, "--test-dir", ARGUMENTS.folder, "--show-only=json-v1"],
        env={**os.environ, "TORVANEL_SLOWDOWN": str(factor)},
        capture_output=True, text=True, timeout=60, check=True).stdout
    for entry in json.loads(listing)["tests"]:
        if entry["name"] == test:
            return next(p["value"] for p in entry["properties"] if p["name"] == "TIMEOUT")
    raise AssertionError(f"no test {test} in {ARGUMENTS.folder}")


class CrashLimit(unittest.TestCase):
    def test_the_folder_alone_stretches_its_limit(self):
        for factor in (1, 2, 10):
            with self.subTest(factor=factor):
                self.assertEqual(limit_of("crash.null_write", factor), LIMIT * factor)


if __name__ == "__main__":
    run_tests.main(__doc__, ARGUMENTS, ctest="ctest",
                   folder="crash.null_write's build folder")
