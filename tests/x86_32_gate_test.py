#!/usr/bin/env python3
"""The gate in front of every test that runs 32-bit code (scripts/needs-x86-32)
and the probe behind it (scripts/x86-32-probe): a test runs where the answer
is yes, ends as skipped (77) with the reason where it is no, and fails where
TORVANEL_REQUIRE_WIN32 asks for the 32-bit tests; the switch that forces the
answer no wins over a recorded yes, and is never recorded itself.

Usage: x86_32_gate_test.py PROJECT_DIR
"""

import os
import subprocess
import sys
import tempfile
import unittest

SCRIPTS = os.path.join(sys.argv.pop(1) if len(sys.argv) > 1 else ".", "scripts")
GATE = os.path.join(SCRIPTS, "needs-x86-32")
PROBE = os.path.join(SCRIPTS, "x86-32-probe")
SWITCHES = ("TORVANEL_ASSUME_NO_X86_32", "TORVANEL_REQUIRE_WIN32")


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
        return run([GATE, self.answer, "sh", "-c", "echo ran; exit 5"], **variables)

    def test_ends_by_answer_and_switches(self):
        no = "no: no compatibility mode"
        cases = [
            # recorded answer, switches, exit status, first line of output
            ("yes", {}, 5, "ran"),
            (no, {}, 77, "skipped: 32-bit x86 code cannot run here (no compatibility mode)"),
            (no, {"TORVANEL_REQUIRE_WIN32": "1"}, 1, "failed: "),
            (no, {"TORVANEL_REQUIRE_WIN32": "0"}, 77, "skipped: "),
            ("yes", {"TORVANEL_ASSUME_NO_X86_32": "1"}, 77,
             "skipped: 32-bit x86 code cannot run here (TORVANEL_ASSUME_NO_X86_32=1 says so)"),
            ("yes", {"TORVANEL_ASSUME_NO_X86_32": "1", "TORVANEL_REQUIRE_WIN32": "1"}, 1,
             "failed: "),
        ]
        for recorded, switches, status, line in cases:
            with self.subTest(recorded=recorded, switches=switches):
                result = self.gate(recorded, **switches)
                self.assertEqual(result.returncode, status, result.stdout + result.stderr)
                self.assertTrue(result.stdout.startswith(line), result.stdout)

    def test_without_a_recorded_answer_asks_the_probe(self):
        asked = run([PROBE]).stdout.strip()
        result = self.gate(None)
        self.assertEqual(result.returncode, 5 if asked == "yes" else 77, result.stdout)


class Probe(unittest.TestCase):
    def test_answers_in_one_line(self):
        result = run([PROBE])
        self.assertIn(result.returncode, (0, 1), result.stderr)
        answer = result.stdout.strip()
        self.assertTrue(answer == "yes" or answer.startswith("no: "), answer)
        self.assertEqual(result.returncode, 0 if answer == "yes" else 1)

    def test_forced_no_is_never_recorded(self):
        with tempfile.TemporaryDirectory() as directory:
            record = os.path.join(directory, "answer")
            forced = run([PROBE, "--record", record], TORVANEL_ASSUME_NO_X86_32="1")
            self.assertEqual((forced.returncode, forced.stdout),
                             (0, "no: TORVANEL_ASSUME_NO_X86_32=1 says so\n"))
            self.assertFalse(os.path.exists(record))
            real = run([PROBE, "--record", record])
            self.assertEqual(real.returncode, 0, real.stderr)
            with open(record, encoding="utf-8") as file:
                self.assertEqual(file.read(), real.stdout)


if __name__ == "__main__":
    unittest.main()
