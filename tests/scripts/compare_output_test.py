#!/usr/bin/env python3
"""cmake/CompareOutput.cmake, behind calc.batch.calculate and calc.batch.read,
compares a command's output with the expected file byte for byte: a CR
before a line end, a missing or an extra final newline, one differing byte
after a NUL, each fails it, as does a command that fails; only the same bytes
pass. The command here is cat, so the input file is the output.
"""

import argparse
import os
import subprocess
import tempfile
import unittest

import run_tests

ARGUMENTS = argparse.Namespace()


class CompareOutput(unittest.TestCase):
    def compare(self, output, expected, command="cat"):
        with tempfile.TemporaryDirectory() as directory:
            paths = {}
            for name, data in (("input", output), ("out.expected", expected)):
                paths[name] = os.path.join(directory, name)
                with open(paths[name], "wb") as file:
                    file.write(data)
            return subprocess.run(
                [ARGUMENTS.cmake, f"-DCOMMAND={command}", f"-DINPUT={paths['input']}",
                 f"-DEXPECTED={paths['out.expected']}", "-P", os.path.abspath(ARGUMENTS.script)],
                cwd=directory, capture_output=True, text=True, timeout=60)

    def test_passes_only_the_same_bytes_and_names_the_first_that_differs(self):
        cases = [
            # output, expected, what the failure names (None: passes)
            (b"point\tx: 5 z: 5\nfail\n", b"point\tx: 5 z: 5\nfail\n", None),
            (b"point\tx: 5 z: 5\r\nfail\r\n", b"point\tx: 5 z: 5\nfail\n", "byte 15: 0x0d"),
            (b"a\nb\r\n", b"a\nb\n", "byte 3: 0x0d where"),
            (b"a\nb", b"a\nb\n", "byte 3: the end of the output where"),
            (b"a\nb\n", b"a\nb", "byte 3: 0x0a where"),
            (b"a\0b\n", b"a\0c\n", "byte 2: 0x62 where"),
        ]
        for output, expected, failure in cases:
            with self.subTest(output=output, expected=expected):
                result = self.compare(output, expected)
                self.assertEqual(result.returncode == 0, failure is None, result.stderr)
                if failure:
                    self.assertIn(failure, " ".join(result.stderr.split()))

    def test_a_command_that_fails_fails(self):
        result = self.compare(b"", b"", command="sh|-c|exit 3")
        self.assertNotEqual(result.returncode, 0)
        self.assertIn("exited with 3", result.stderr)


if __name__ == "__main__":
    run_tests.main(__doc__, ARGUMENTS, cmake="the cmake command",
                     script="cmake/CompareOutput.cmake")
