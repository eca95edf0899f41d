#!/usr/bin/env python3
"""What the scripts, the build and the tests do in one place only, checked on
the sources: where the two Debian roots live (their defaults in
scripts/roots.sh), where a prefix goes and which display a session takes
(scripts/session), the configure guard and the build of a preset before it
runs (both scripts/configured.bash), and the question whether the checkout
is modified (scripts/uncommitted).
"""

import argparse
import os
import re
import unittest

import run_tests

ARGUMENTS = argparse.Namespace()

FOLDERS = ("scripts", "cmake", "tests", "bench", "x86-32-machine")
RULES = [
    # what, a pattern that does it, where alone it may stand
    ("a root's default path named", re.compile(r"/opt/torvanel-"),
     {"scripts/roots.sh"}),
    ("a Wine prefix chosen",
     re.compile(r"WINEPREFIX=(?!/tmp/prefix)[$\w]"),
     {"scripts/session/life.bash", "cmake/testing/WineSession.cmake",
      "tests/scripts/interrupted_project/CMakeLists.txt"}),
    # (the tests that make sessions of their own name their prefixes)
    ("the tests' prefix folder named", re.compile(r"wine/tests\b|\"wine\", \"tests\""),
     {"cmake/testing/WineSession.cmake", "tests/scripts/wine_session_run_test.py",
      "tests/scripts/interrupted_ctest_test.py", "tests/scripts/lost_desktop_test.py",
      "tests/scripts/x86_32_machine_test.py"}),
    # (wine-session's own test stands in for the X server it starts)
    ("an X screen or a display picked",
     re.compile(r"\bXvfb\b|/tmp/\.X11-unix|\bDISPLAY=:"),
     {"scripts/session/screen.bash", "tests/scripts/wine_session_run_test.py",
      "tests/scripts/stubs/session/Xvfb"}),
    # (whether a build tree is configured; its cache read for what it holds is
    # another question)
    ("the configure guard", re.compile(r"-f [\"']?[^ ]*CMakeCache\.txt"),
     {"scripts/configured.bash"}),
    # (the tests of the scripts that build stand in for cmake and read back
    # the calls it was given)
    ("a preset built for a script to run", re.compile(r"cmake --build --preset"),
     {"scripts/configured.bash", "tests/scripts/release_script_test.py",
      "tests/scripts/test_steps_test.py"}),
    ("the checkout asked whether it is modified", re.compile(r"status --porcelain|"
                                                          r'"status", "--porcelain"'),
     {"scripts/uncommitted"}),
]


def sources():
    for folder in FOLDERS:
        for directory, _, names in os.walk(os.path.join(ARGUMENTS.project, folder)):
            for name in names:
                path = os.path.join(directory, name)
                relative = os.path.relpath(path, ARGUMENTS.project)
                if relative == "tests/scripts/one_place_test.py":
                    continue
                try:
                    with open(path, encoding="utf-8") as file:
                        yield relative, file.read().splitlines()
                except (UnicodeDecodeError, OSError):
                    continue


class OnePlace(unittest.TestCase):
    def test_each_is_done_in_its_one_place(self):
        found = {what: [] for what, _, _ in RULES}
        for relative, lines in sources():
            for number, line in enumerate(lines, 1):
                if line.lstrip().startswith("#"):
                    continue  # a comment may name it
                for what, pattern, allowed in RULES:
                    if pattern.search(line) and relative not in allowed:
                        found[what].append(f"{relative}:{number}: {line.strip()}")
        for what, _, _ in RULES:
            with self.subTest(what):
                self.assertEqual(found[what], [])


if __name__ == "__main__":
    run_tests.main(__doc__, ARGUMENTS, project="the project's folder")
