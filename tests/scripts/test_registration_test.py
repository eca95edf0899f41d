#!/usr/bin/env python3
"""What cmake/Testing.cmake promises of a test it registers, in a small
project configured for each case: behind the x86-32 gate (a 32-bit Windows
build with a runner) a skip code other than the gate's 77 is refused, since
it would turn the gate's skips into failures; elsewhere a test keeps its own.
A label given is added to the gate's x86-32, not put in its place. Inside
the emulated PC (TORVANEL_SLOWDOWN set) a time limit given is stretched by
that factor, and only there.
"""

import argparse
import json
import os
import subprocess
import tempfile
import unittest

import run_tests

ARGUMENTS = argparse.Namespace()

PROJECT = """cmake_minimum_required(VERSION 3.25)
project(registration LANGUAGES CXX)
set(WIN32 1)
set(CMAKE_SIZEOF_VOID_P {pointer_size})
set(CMAKE_CROSSCOMPILING_EMULATOR /bin/true)
include({testing})
torvanel_add_test(checked /bin/true {keywords})
torvanel_add_test(unlimited /bin/true)
add_subdirectory({testing_dir}/stretched_timeouts stretched_timeouts)
"""

GATED, UNGATED = 4, 8  # pointer sizes: a 32-bit build is behind the gate


class Registration(unittest.TestCase):
    def configure(self, pointer_size, keywords, environment=None, test="checked"):
        """Configures the project; returns (exit status, output, the test's
        properties by name, as ctest reads them in `environment`)."""
        directory = tempfile.TemporaryDirectory()
        self.addCleanup(directory.cleanup)
        source, build = directory.name, os.path.join(directory.name, "build")
        with open(os.path.join(source, "CMakeLists.txt"), "w") as file:
            file.write(PROJECT.format(
                pointer_size=pointer_size, keywords=keywords,
                testing=os.path.join(ARGUMENTS.project, "cmake", "Testing.cmake"),
                testing_dir=os.path.join(ARGUMENTS.project, "cmake")))
        configured = subprocess.run(
            ["cmake", "-S", source, "-B", build, "-G", "Ninja"],
            capture_output=True, text=True, timeout=120)
        if configured.returncode != 0:
            return configured.returncode, configured.stderr, None
        listed = subprocess.run(
            ["ctest", "--test-dir", build, "--show-only=json-v1"],
            capture_output=True, text=True, check=True, timeout=60,
            env={**{k: v for k, v in os.environ.items() if k != "TORVANEL_SLOWDOWN"},
                 **(environment or {})})
        tests = {entry["name"]: entry for entry in json.loads(listed.stdout)["tests"]}
        properties = {entry["name"]: entry["value"]
                      for entry in tests[test]["properties"]}
        return 0, configured.stderr, properties

    def test_skip_codes(self):
        refused = "refused"
        cases = (
            # pointer size, keywords, the skip code registered (None: none)
            (GATED, "", 77),
            (GATED, "SKIP_RETURN_CODE 77", 77),
            (GATED, "SKIP_RETURN_CODE 3", refused),
            (UNGATED, "SKIP_RETURN_CODE 3", 3),
            (UNGATED, "", None),
        )
        for pointer_size, keywords, code in cases:
            with self.subTest(gated=pointer_size == GATED, keywords=keywords):
                status, output, properties = self.configure(pointer_size, keywords)
                if code == refused:
                    self.assertNotEqual(status, 0, "configured")
                    self.assertIn("SKIP_RETURN_CODE 3 behind the x86-32 gate",
                                  " ".join(output.split()))
                else:
                    self.assertEqual(status, 0, output)
                    self.assertEqual(properties.get("SKIP_RETURN_CODE"), code)

    def test_labels_are_added_to_the_gates(self):
        status, output, properties = self.configure(GATED, "LABELS slow")
        self.assertEqual(status, 0, output)
        self.assertEqual(sorted(properties["LABELS"]), ["slow", "x86-32"])

    def test_time_limits_stretch_inside_the_emulated_machine_only(self):
        cases = (
            # environment, the test given 30 s, the test given none
            ({}, 30, None),
            ({"TORVANEL_SLOWDOWN": "1"}, 30, None),
            ({"TORVANEL_SLOWDOWN": "10"}, 300, None),
        )
        for environment, limited, unlimited in cases:
            with self.subTest(environment=environment):
                for name, seconds in (("checked", limited), ("unlimited", unlimited)):
                    status, output, properties = self.configure(
                        UNGATED, "TIMEOUT 30", environment, name)
                    self.assertEqual(status, 0, output)
                    self.assertEqual(properties.get("TIMEOUT"), seconds, name)


if __name__ == "__main__":
    run_tests.main(__doc__, ARGUMENTS, project="the project's folder")
