#!/usr/bin/env python3
"""The gate in front of every test that runs 32-bit code (scripts/needs-x86-32)
and the probe behind it (scripts/x86-32-probe): a test runs where the answer
is yes, ends as skipped (77) with the probe's sentence where it is no, fails
where TORVANEL_REQUIRE_X86_32 asks for the 32-bit tests, and fails where the
probe itself went wrong; the switch that forces the answer no wins over a
recorded yes, and is never recorded itself. Either switch set to 0 is the
switch unset, on every path.
"""

import argparse
import itertools
import os
import subprocess
import tempfile
import unittest

import run_tests

ARGUMENTS = argparse.Namespace()
SWITCHES = ("TORVANEL_ASSUME_NO_X86_32", "TORVANEL_REQUIRE_X86_32")
ZEROS = {"TORVANEL_ASSUME_NO_X86_32": "0", "TORVANEL_REQUIRE_X86_32": "0"}


def script(name):
    return os.path.join(ARGUMENTS.project, "scripts", name)


def run(command, **variables):
    environment = {k: v for k, v in os.environ.items() if k not in SWITCHES}
    environment.update(variables)
    return subprocess.run(command, capture_output=True, text=True, env=environment,
                          timeout=60)


class Gate(unittest.TestCase):
    def setUp(self):
        self.directory = tempfile.TemporaryDirectory()
        self.answer = os.path.join(self.directory.name, "answer")

    def tearDown(self):
        self.directory.cleanup()

    def gate(self, recorded, **variables):
        if recorded is not None:
            with open(self.answer, "w", encoding="utf-8") as file:
                file.write(recorded + "\n")
        return run([script("needs-x86-32"), self.answer, "sh", "-c", "echo ran; exit 5"], **variables)

    def test_ends_by_answer_and_switches(self):
        no = "32-bit x86 code cannot run here: no compatibility mode."
        forced = "32-bit x86 code cannot run here: TORVANEL_ASSUME_NO_X86_32=1 says so."
        cases = [
            # recorded answer, switches, exit status, first line of output
            ("yes", {}, 5, "ran"),
            (no, {}, 77, f"skipped: {no}\n"),
            (no, {"TORVANEL_REQUIRE_X86_32": "1"}, 1, f"failed: {no} "),
            (no, {"TORVANEL_REQUIRE_X86_32": "0"}, 77, "skipped: "),
            ("yes", {"TORVANEL_ASSUME_NO_X86_32": "1"}, 77, f"skipped: {forced}\n"),
            ("yes", {"TORVANEL_ASSUME_NO_X86_32": "1", "TORVANEL_REQUIRE_X86_32": "1"}, 1,
             f"failed: {forced} "),
            # "=0" is the switch unset.
            ("yes", {"TORVANEL_ASSUME_NO_X86_32": "0"}, 5, "ran"),
            ("yes", {"TORVANEL_REQUIRE_X86_32": "0"}, 5, "ran"),
            ("yes", ZEROS, 5, "ran"),
            (no, {"TORVANEL_ASSUME_NO_X86_32": "0"}, 77, f"skipped: {no}\n"),
            (no, ZEROS, 77, f"skipped: {no}\n"),
        ]
        for recorded, switches, status, line in cases:
            with self.subTest(recorded=recorded, switches=switches):
                result = self.gate(recorded, **switches)
                self.assertEqual(result.returncode, status, result.stdout + result.stderr)
                self.assertTrue(result.stdout.startswith(line), result.stdout)

    def test_without_a_recorded_answer_asks_the_probe(self):
        asked = run([script("x86-32-probe")]).stdout
        result = self.gate(None)
        self.assertEqual(result.returncode, 77 if asked else 5, result.stdout)

    def test_a_probe_that_fails_fails_the_test_and_never_skips_it(self):
        os.mkdir(self.answer)  # unreadable as an answer
        result = self.gate(None)
        self.assertEqual(result.returncode, 2, result.stdout + result.stderr)
        self.assertNotIn("ran", result.stdout)


class Probe(unittest.TestCase):
    def test_answers_with_nothing_or_one_sentence(self):
        result = run([script("x86-32-probe")])
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertRegex(result.stdout, r"^(|32-bit x86 code cannot run here: [^\n]+\.\n)$")

    def test_zero_is_a_switch_unset_on_every_path(self):
        recorded = "32-bit x86 code cannot run here: a recorded answer."
        real = run([script("x86-32-probe")])
        self.assertEqual(real.returncode, 0, real.stderr)
        cases = [
            # the probe's arguments, what is recorded before (None: nothing),
            # what it answers, what is recorded after
            ([], None, real.stdout, None),
            (["--record"], None, real.stdout, real.stdout or "yes\n"),
            (["--record"], recorded, real.stdout, real.stdout or "yes\n"),
            (["--cache"], None, real.stdout, real.stdout or "yes\n"),
            (["--cache"], recorded, recorded + "\n", recorded + "\n"),
            (["--cache"], "yes", "", "yes\n"),
        ]
        switches = [{name: "0"} for name in ZEROS] + [ZEROS]
        for (mode, before, answer, after), zeros in itertools.product(cases, switches):
            with self.subTest(mode=mode, before=before, switches=zeros), \
                 tempfile.TemporaryDirectory() as directory:
                record = os.path.join(directory, "answer")
                if before is not None:
                    with open(record, "w", encoding="utf-8") as file:
                        file.write(before + "\n")
                result = run([script("x86-32-probe"), *mode] + ([record] if mode else []),
                             **zeros)
                self.assertEqual((result.returncode, result.stdout), (0, answer),
                                 result.stderr)
                if after is not None:
                    self.assertTrue(os.path.exists(record), "nothing recorded")
                    with open(record, encoding="utf-8") as file:
                        self.assertEqual(file.read(), after)

    def test_forced_no_is_never_recorded(self):
        with tempfile.TemporaryDirectory() as directory:
            record = os.path.join(directory, "answer")
            forced = run([script("x86-32-probe"), "--record", record], TORVANEL_ASSUME_NO_X86_32="1")
            self.assertEqual(
                (forced.returncode, forced.stdout),
                (0, "32-bit x86 code cannot run here: TORVANEL_ASSUME_NO_X86_32=1 says so.\n"))
            self.assertFalse(os.path.exists(record))
            real = run([script("x86-32-probe"), "--record", record])
            self.assertEqual(real.returncode, 0, real.stderr)
            with open(record, encoding="utf-8") as file:
                self.assertEqual(file.read(), real.stdout or "yes\n")
            self.assertEqual(run([script("x86-32-probe"), "--cache", record]).stdout, real.stdout)


if __name__ == "__main__":
    run_tests.main(__doc__, ARGUMENTS, project="the project's folder")
