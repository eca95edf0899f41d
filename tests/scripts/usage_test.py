#!/usr/bin/env python3
"""A script called wrongly prints its usage, which is the comment at its top
(scripts/usage.bash): the whole comment, without its #s, on standard error,
and exits 2, having done nothing else.
"""

import argparse
import os
import subprocess
import unittest

import run_tests

ARGUMENTS = argparse.Namespace()


def header(path):
    """The comment at the top of a script, from the line after #!, as a reader
    sees it without the #s."""
    lines = []
    with open(path, encoding="utf-8") as file:
        for line in file.read().splitlines()[1:]:
            if not line.startswith("#"):
                break
            lines.append(line[2:] if line.startswith("# ") else line[1:])
    return "\n".join(lines) + "\n"


class Usage(unittest.TestCase):
    def test_a_wrong_call_prints_the_header(self):
        cases = (
            # script, arguments, a line its usage must hold
            ("screenshot", ["--no-such-option"], "screenshot [--dpi DPI]"),
            ("bench-startup", ["--no-such-option"], "bench-startup [--pairs N]"),
            ("wine-session", ["no-such-verb"], "wine-session run [--desktop] TREE NAME"),
            ("wine-session", ["run", "build"], "wine-session join COMMAND"),
            ("wine-session", ["join"], "wine-session join COMMAND"),
            ("in-root", ["/", "--bind", "/tmp"], "in-root ROOT [--bind FOLDER WHERE]..."),
        )
        for name, arguments, usage_line in cases:
            with self.subTest(script=name, arguments=arguments):
                path = os.path.join(ARGUMENTS.project, "scripts", name)
                result = subprocess.run([path, *arguments], capture_output=True,
                                        text=True, stdin=subprocess.DEVNULL,
                                        timeout=60)
                self.assertEqual(result.returncode, 2, result.stderr)
                self.assertEqual(result.stdout, "")
                self.assertIn(usage_line, result.stderr)
                self.assertEqual(result.stderr, header(path))


if __name__ == "__main__":
    run_tests.main(__doc__, ARGUMENTS, project="the project's folder")
