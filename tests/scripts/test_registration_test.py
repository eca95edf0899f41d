#!/usr/bin/env python3
"""What cmake/Testing.cmake promises of a test it registers, in a small
project configured for each case: behind the x86-32 gate (a 32-bit Windows
build with a runner) a skip code other than the gate's 77 is refused, since
it would turn the gate's skips into failures; elsewhere a test keeps its own.
A label given is added to the gate's x86-32, not put in its place; a test
that starts the Wine session anew is kept from running beside others. Every
test has a time limit, or the project does not configure: one a helper
registers without TIMEOUT is refused by name, and so is one added by
add_test whose limit was not set through torvanel_set_timeout. Inside the
emulated PC (TORVANEL_SLOWDOWN set) each limit is stretched by that factor,
and only there.
"""

import argparse
import json
import os
import subprocess
import tempfile
import unittest

import run_tests

ARGUMENTS = argparse.Namespace()

# The small project beside this test, and its cases' registrations.
PROJECT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "registration_project")

GATED, UNGATED = 4, 8  # pointer sizes: a 32-bit build is behind the gate


class Registration(unittest.TestCase):
    def configure(self, pointer_size, keywords, environment=None, test="checked",
                  case=None):
        """Configures the project with one case's registrations; returns (exit
        status, output, the test's properties by name, as ctest reads them
        in `environment`)."""
        directory = tempfile.TemporaryDirectory()
        self.addCleanup(directory.cleanup)
        build = os.path.join(directory.name, "build")
        configured = subprocess.run(
            ["cmake", "-S", PROJECT, "-B", build, "-G", "Ninja",
             f"-DTESTING={os.path.join(ARGUMENTS.project, 'cmake', 'Testing.cmake')}",
             f"-DPOINTER_SIZE={pointer_size}", f"-DKEYWORDS={';'.join(keywords.split())}",
             *([f"-DCASE=cases/{case}.cmake"] if case else [])],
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
                status, output, properties = self.configure(
                    pointer_size, keywords + " TIMEOUT 30")
                if code == refused:
                    self.assertNotEqual(status, 0, "configured")
                    self.assertIn("SKIP_RETURN_CODE 3 behind the x86-32 gate",
                                  " ".join(output.split()))
                else:
                    self.assertEqual(status, 0, output)
                    self.assertEqual(properties.get("SKIP_RETURN_CODE"), code)

    def test_labels_are_added_to_the_gates(self):
        status, output, properties = self.configure(GATED, "LABELS slow TIMEOUT 30")
        self.assertEqual(status, 0, output)
        self.assertEqual(sorted(properties["LABELS"]), ["slow", "x86-32"])

    def test_a_test_that_starts_the_session_anew_runs_alone(self):
        status, output, properties = self.configure(GATED, "RUN_SERIAL TRUE TIMEOUT 30")
        self.assertEqual(status, 0, output)
        self.assertTrue(properties.get("RUN_SERIAL"), properties)

    def test_a_python_test_that_runs_built_programs_keeps_every_keyword(self):
        """It is registered through the test programs' helper, which must be
        handed each keyword: one dropped on the way passes unnoticed (a test
        that loses its fixture may run before what it needs)."""
        for pointer_size, gate_labels, gate_fixtures in ((GATED, ["x86-32"], ["x86_32"]),
                                                         (UNGATED, [], [])):
            with self.subTest(gated=pointer_size == GATED):
                status, output, properties = self.configure(
                    pointer_size, "TIMEOUT 30", test="forwarded", case="forwarded")
                self.assertEqual(status, 0, output)
                self.assertEqual(sorted(properties["LABELS"]), sorted(["slow", *gate_labels]))
                self.assertEqual(sorted(properties["FIXTURES_REQUIRED"]),
                                 sorted(["zip", "wine", *gate_fixtures]))
                self.assertTrue(properties.get("RUN_SERIAL"), properties)
                self.assertEqual(properties.get("RESOURCE_LOCK"), ["desktop"])
                self.assertEqual(properties.get("SKIP_RETURN_CODE"), 77)
                self.assertEqual(properties.get("TIMEOUT"), 40)

    def test_a_test_without_a_time_limit_is_refused(self):
        cases = (
            # the case's registrations, what the refusal says
            ("without_limit_test", "Test bare: no TIMEOUT"),
            ("without_limit_python", "Test bare: no TIMEOUT"),
            ("without_limit_add_test", "Tests without a TIMEOUT given here: bare."),
            ("limit_by_hand", "Tests without a TIMEOUT given here: bare."),
        )
        for pointer_size in (GATED, UNGATED):
            for case, refusal in cases:
                with self.subTest(case=case,
                                  gated=pointer_size == GATED):
                    status, output, _ = self.configure(
                        pointer_size, "TIMEOUT 30", case=case)
                    self.assertNotEqual(status, 0, "configured")
                    self.assertIn(refusal, " ".join(output.split()))

    def test_time_limits_stretch_inside_the_emulated_machine_only(self):
        cases = (
            # environment, the test given 30 s by a helper, the one given 20 s
            # beside its add_test
            ({}, 30, 20),
            ({"TORVANEL_SLOWDOWN": "1"}, 30, 20),
            ({"TORVANEL_SLOWDOWN": "10"}, 300, 200),
        )
        for environment, helpers, beside in cases:
            with self.subTest(environment=environment):
                for name, seconds in (("checked", helpers), ("raw", beside)):
                    status, output, properties = self.configure(
                        UNGATED, "TIMEOUT 30", environment, name, "raw")
                    self.assertEqual(status, 0, output)
                    self.assertEqual(properties.get("TIMEOUT"), seconds, name)


if __name__ == "__main__":
    run_tests.main(__doc__, ARGUMENTS, project="the project's folder")
