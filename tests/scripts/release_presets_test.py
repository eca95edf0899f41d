#!/usr/bin/env python3
"""No zip from skipped tests: every test preset that a packaging workflow
runs sets, in its environment, the very switch the x86-32 gate reads, so
that on a machine without 32-bit code the gate fails its test instead of
skipping it. Checked by running the gate with exactly the environment each
such preset gives its tests, the probe forced to answer no: a misspelt or
forgotten switch shows up as a skip.
"""

import argparse
import json
import os
import subprocess
import tempfile
import unittest

import run_tests

ARGUMENTS = argparse.Namespace()


def presets():
    with open(os.path.join(ARGUMENTS.project, "CMakePresets.json"), encoding="utf-8") as file:
        return json.load(file)


def environment(test_presets, name):
    """The environment a test preset sets, its parents' included: an earlier
    parent wins over a later one, and the preset itself over all of them."""
    preset = test_presets[name]
    inherits = preset.get("inherits", [])
    merged = {}
    for parent in reversed([inherits] if isinstance(inherits, str) else inherits):
        merged.update(environment(test_presets, parent))
    merged.update(preset.get("environment", {}))
    return {key: value for key, value in merged.items() if value is not None}


def packaged_test_presets(everything):
    """The test presets of the workflows that end in a zip."""
    for workflow in everything.get("workflowPresets", []):
        steps = {step["type"]: step["name"] for step in workflow["steps"]}
        if "package" in steps and "test" in steps:
            yield steps["test"]


class ReleasePresets(unittest.TestCase):
    def test_a_skip_fails_every_packaging_workflow(self):
        everything = presets()
        test_presets = {preset["name"]: preset for preset in everything["testPresets"]}
        names = list(packaged_test_presets(everything))
        self.assertTrue(names, "no workflow makes a zip")
        # The caller's own switches must not stand in for the preset's.
        outside = {k: v for k, v in os.environ.items() if not k.startswith("TORVANEL_")}
        gate = os.path.join(ARGUMENTS.project, "scripts", "needs-x86-32")
        for name in names:
            with self.subTest(preset=name), tempfile.TemporaryDirectory() as directory:
                variables = {**outside, **environment(test_presets, name),
                             "TORVANEL_ASSUME_NO_X86_32": "1"}
                result = subprocess.run(
                    [gate, os.path.join(directory, "answer"), "sh", "-c", "echo ran"],
                    capture_output=True, text=True, env=variables, timeout=60)
                self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
                self.assertTrue(result.stdout.startswith("failed: "), result.stdout)


if __name__ == "__main__":
    run_tests.main(__doc__, ARGUMENTS, project="the project's folder")
