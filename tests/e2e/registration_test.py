#!/usr/bin/env python3
"""Every end-to-end test runs: each test class of each *_test.py file here is
registered with ctest as e2e.FILE.CLASS, and nothing is registered that is
no such class. A file left out of the registration, or a class that the
registration's reading of the file misses, would never run and never fail.
Each keeps what its registration gives it, read from the build tree: the
screen to itself, the label a quick run leaves out, the Wine session, and,
for the walk through the dpis, no neighbour.

    registration_test.py FOLDER CTEST BUILD
"""

import argparse
import glob
import importlib
import json
import os
import subprocess
import unittest

import run_tests

ARGUMENTS = argparse.Namespace()


def test_classes(path):
    """The classes of a test file that hold tests, as unittest finds them.
    The file's folder is on the path the registration gives this test."""
    module = importlib.import_module(os.path.basename(path)[:-len(".py")])
    loader = unittest.defaultTestLoader
    return {name for name, value in vars(module).items()
            if isinstance(value, type) and issubclass(value, unittest.TestCase)
            and loader.getTestCaseNames(value)}


def registered():
    """Every test of the build tree, by name, with its properties by name."""
    listed = subprocess.run(
        [ARGUMENTS.ctest, "--test-dir", ARGUMENTS.build, "--show-only=json-v1"],
        capture_output=True, text=True, check=True, timeout=60)
    return {test["name"]: {p["name"]: p["value"] for p in test.get("properties", [])}
            for test in json.loads(listed.stdout)["tests"]}


class Registration(unittest.TestCase):
    def test_each_class_takes_the_screen_alone_and_a_quick_run_leaves_it_out(self):
        tests = {name: properties for name, properties in registered().items()
                 if name.startswith("e2e.") and name != "e2e.registration"}
        self.assertTrue(tests, "no end-to-end test registered")
        for name, properties in tests.items():
            with self.subTest(name):
                self.assertIn("slow", properties.get("LABELS", []))
                self.assertEqual(properties.get("RESOURCE_LOCK"), ["desktop"])
                self.assertIn("wine", properties.get("FIXTURES_REQUIRED", []))
                # The walk through the dpis restarts Wine under its
                # neighbours.
                if name.startswith("e2e.window."):
                    self.assertTrue(properties.get("RUN_SERIAL"), properties)

    def test_each_class_of_each_file_is_a_test(self):
        expected = set()
        for path in glob.glob(os.path.join(ARGUMENTS.folder, "*_test.py")):
            if os.path.samefile(path, __file__):
                continue
            short = os.path.basename(path)[:-len("_test.py")]
            expected |= {f"e2e.{short}.{name}" for name in test_classes(path)}
        names = {name for name in registered()
                 if name.startswith("e2e.") and name != "e2e.registration"}
        self.assertTrue(expected, "no end-to-end test class found")
        self.assertEqual(names, expected)


if __name__ == "__main__":
    run_tests.main(__doc__, ARGUMENTS, folder="the end-to-end tests' folder",
                   ctest="ctest", build="the build tree")
