#!/usr/bin/env python3
"""Where this machine cannot run 32-bit code, a 32-bit tree's tests split in
two by one label (scripts/test-steps.bash): those labelled x86-32 run inside
the emulated PC, the rest here. So the label must be exactly on the tests
that run a 32-bit program, each behind the x86-32 gate and in the Wine
session, and on what those need alone: the session's fixture and the
gate's probe. A test that ran a 32-bit program without it would run here,
where it cannot; one with it that does not would spend emulated minutes
reading a file. Read from this build tree, as ctest lists it.

    x86_32_split_test.py CTEST BUILD PRESETS

The test presets that run the two halves (win32-here and win32-machine) are
chosen by that label alone.
"""

import argparse
import json
import os
import subprocess
import unittest

import run_tests

ARGUMENTS = argparse.Namespace()
LABEL = "x86-32"
# The fixtures of the tests behind the gate: the Wine session and the gate.
THEIRS = {"wine", "x86_32"}


class Split(unittest.TestCase):
    def test_the_label_is_on_what_runs_32_bit_programs_and_what_they_need(self):
        listed = subprocess.run(
            [ARGUMENTS.ctest, "--test-dir", ARGUMENTS.build, "--show-only=json-v1"],
            capture_output=True, text=True, check=True, timeout=60)
        tests = json.loads(listed.stdout)["tests"]
        self.assertTrue(tests, "no tests listed")
        for test in tests:
            properties = {p["name"]: p["value"] for p in test.get("properties", [])}
            command = test.get("command", [])
            gated = bool(command) and os.path.basename(command[0]) == "needs-x86-32"
            serves = bool(THEIRS & set(properties.get("FIXTURES_SETUP", [])
                                       + properties.get("FIXTURES_CLEANUP", [])))
            labelled = LABEL in properties.get("LABELS", [])
            with self.subTest(test["name"]):
                self.assertEqual(labelled, gated or serves,
                                 f"gated: {gated}, serves the gated: {serves}")
                if not labelled:
                    self.assertFalse(THEIRS & set(properties.get("FIXTURES_REQUIRED", [])),
                                     "needs the session without running behind the gate")
                    self.assertNotIn("join", command, "joins the session unlabelled")


    def test_the_two_halves_are_chosen_by_that_label(self):
        with open(ARGUMENTS.presets) as presets:
            tests = {preset["name"]: preset for preset in json.load(presets)["testPresets"]}
        self.assertEqual(tests["win32-here"]["filter"], {"exclude": {"label": LABEL}})
        self.assertEqual(tests["win32-machine"]["filter"], {"include": {"label": LABEL}})
        for half in ("win32-here", "win32-machine"):
            self.assertEqual(tests[half]["inherits"], "win32")


if __name__ == "__main__":
    run_tests.main(__doc__, ARGUMENTS, ctest="ctest", build="the 32-bit build tree",
                   presets="CMakePresets.json, whose test presets split the tree's tests")
