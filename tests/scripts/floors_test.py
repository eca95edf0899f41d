#!/usr/bin/env python3
"""The machinery's floors point one way: the commands (scripts/) stand on
the session and the emulated machine, and those on the machine's contract
and the harness; nothing reaches back up, and nothing reaches into the
tests. Checked on the sources:

- no file under scripts/ or x86-32-machine/ names a file of the tests'
  folder, so that what a command needs lives where commands reach it;
- the machine's runner (x86-32-machine/run) knows qemu, its kernel and its
  shares, and nothing of ctest, a test or a build tree, which its ctest
  (x86-32-machine/ctest) alone knows.
"""

import argparse
import os
import re
import unittest

import run_tests

ARGUMENTS = argparse.Namespace()

# A path into the checkout's tests/ folder; one inside a build tree
# ($build/tests/...) is the build's, not the tests' sources.
INTO_THE_TESTS = re.compile(r"(?<![\w/$}.-])tests/")
# What only a ctest front end may know.
OF_CTEST = re.compile(r"ctest|CTest|CMakeCache|build/|x86_32\.probe|"
                      r"wine-x86-32-machine|junit")


def lines_of(folder):
    for directory, _, names in os.walk(os.path.join(ARGUMENTS.project, folder)):
        for name in sorted(names):
            path = os.path.join(directory, name)
            try:
                with open(path, encoding="utf-8") as file:
                    text = file.read()
            except (UnicodeDecodeError, OSError):
                continue
            relative = os.path.relpath(path, ARGUMENTS.project)
            for number, line in enumerate(text.splitlines(), 1):
                yield relative, number, line


class Floors(unittest.TestCase):
    def test_no_command_or_machine_file_reaches_into_the_tests(self):
        found = [f"{path}:{number}: {line.strip()}"
                 for folder in ("scripts", "x86-32-machine")
                 for path, number, line in lines_of(folder)
                 if INTO_THE_TESTS.search(line)]
        self.assertEqual(found, [])

    def test_the_runner_knows_no_ctest_test_or_build_tree(self):
        runner = os.path.join("x86-32-machine", "run")
        found = [f"{path}:{number}: {line.strip()}"
                 for path, number, line in lines_of("x86-32-machine")
                 if path == runner and OF_CTEST.search(line)]
        self.assertEqual(found, [])


if __name__ == "__main__":
    run_tests.main(__doc__, ARGUMENTS, project="the project's folder")
