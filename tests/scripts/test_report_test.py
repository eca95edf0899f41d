#!/usr/bin/env python3
"""scripts/test-report, which ends scripts/test with its verdict, on JUnit
files as ctest writes them: the totals it prints and its exit status. A test
that did not run and gave no reason (a missing program, a failed fixture) is
a failure, never a pass and never a skip, and is named apart from the tests
that failed; a skip counts as one only with the reason it printed; a run with
no JUnit file at all never got to its tests; a check that skipped for the
emulated x87 fails the summary anywhere but in the emulated machine's run.
"""

import argparse
import os
import subprocess
import tempfile
import unittest

import run_tests

ARGUMENTS = argparse.Namespace()

# One <testcase> each, as ctest 3.25 writes them.
PASSED = """<testcase name="{name}" classname="{name}" time="0.1" status="run">
\t<system-out>fine
</system-out>
</testcase>"""
FAILED = """<testcase name="{name}" classname="{name}" time="0.1" status="fail">
\t<failure message=""/>
\t<system-out>broken
</system-out>
</testcase>"""
SKIPPED = """<testcase name="{name}" classname="{name}" time="0.1" status="notrun">
\t<skipped message="SKIP_RETURN_CODE=77"/>
\t<system-out>skipped: 32-bit x86 code cannot run here: no mode.
</system-out>
</testcase>"""
# A check that skipped itself for the emulated x87: the whole test through
# x86-32-machine/contract/needs-hardware-x87, and one GoogleTest test inside a program that
# passed.
EMULATED_X87 = """<testcase name="{name}" classname="{name}" time="0.1" status="notrun">
\t<skipped message="SKIP_RETURN_CODE=77"/>
\t<system-out>skipped: the emulated x87 is not the hardware's.
</system-out>
</testcase>"""
EMULATED_X87_INSIDE = """<testcase name="{name}" classname="{name}" time="0.1" status="run">
\t<system-out>[ RUN      ] Calculate.Pinned
calculate_test.cpp:40: Skipped
skipped: the emulated x87 is not the hardware's.
[  SKIPPED ] Calculate.Pinned (0 ms)
[  PASSED  ] 3 tests.
</system-out>
</testcase>"""
NOT_RUN = """<testcase name="{name}" classname="{name}" time="0" status="notrun">
\t<skipped message="Fixture dependency failed"/>
\t<system-out>Failed test dependencies: wine.start</system-out>
</testcase>"""
NOT_FOUND = """<testcase name="{name}" classname="{name}" time="0" status="notrun">
\t<skipped message="Unable to find executable"/>
\t<system-out>Unable to find executable: /nowhere/rtl_tests.exe</system-out>
</testcase>"""


class TestReport(unittest.TestCase):
    def setUp(self):
        directory = tempfile.TemporaryDirectory()
        self.addCleanup(directory.cleanup)
        self.directory = directory.name

    def junit(self, name, cases):
        """A JUnit file holding `cases`, each (template, test name); None: no file."""
        path = os.path.join(self.directory, f"{name}.xml")
        if cases is not None:
            with open(path, "w", encoding="utf-8") as file:
                file.write('<?xml version="1.0" encoding="UTF-8"?>\n<testsuite name="x">\n')
                file.writelines(template.format(name=test) + "\n" for template, test in cases)
                file.write("</testsuite>\n")
        return path

    def report(self, *arguments):
        return subprocess.run([os.path.join(ARGUMENTS.project, "scripts", "test-report"),
                               *arguments], capture_output=True, text=True, timeout=60)

    def test_summary_totals_and_verdict(self):
        cases = [
            # the one run's tests (None: no file), steps, last line, exit status
            ([(PASSED, "a"), (PASSED, "b")], [],
             "total: 2 passed, 0 failed, 0 skipped", 0),
            ([(PASSED, "a"), (FAILED, "b")], [],
             "total: 1 passed, 1 failed, 0 skipped", 1),
            ([(PASSED, "a"), (SKIPPED, "b")], [],
             "total: 1 passed, 0 failed, 1 skipped", 0),
            ([(PASSED, "a"), (NOT_RUN, "b")], [],
             "total: 1 passed, 1 failed, 0 skipped", 1),
            ([(PASSED, "a"), (NOT_FOUND, "b")], [],
             "total: 1 passed, 1 failed, 0 skipped", 1),
            (None, [], "total: 0 passed, 0 failed, 0 skipped", 1),
            ([(PASSED, "a")], ["comparison=passed"],
             "total: 2 passed, 0 failed, 0 skipped", 0),
            ([(PASSED, "a")], ["comparison=failed"],
             "total: 1 passed, 1 failed, 0 skipped", 1),
        ]
        for row, (tests, steps, totals, status) in enumerate(cases):
            with self.subTest(tests=tests, steps=steps):
                run = self.junit(f"run{row}", tests)
                result = self.report("summary", f"win32={run}", *steps)
                self.assertEqual(result.returncode, status, result.stdout + result.stderr)
                self.assertEqual(result.stdout.splitlines()[-1], totals, result.stdout)

    def test_summary_gives_each_run_its_line_and_each_skip_its_reason(self):
        native = self.junit("native", [(PASSED, "a"), (NOT_RUN, "b")])
        win32 = self.junit("win32", [(PASSED, "c"), (SKIPPED, "d"), (SKIPPED, "e")])
        missing = self.junit("win64", None)
        result = self.report("summary", f"native={native}", f"win32={win32}",
                             f"win64={missing}")
        self.assertEqual(result.returncode, 1)
        self.assertEqual(result.stdout.splitlines(), [
            "native  1 ran, 1 passed, 1 not run (b)",
            "win32   1 ran, 1 passed, 2 skipped",
            "        skipped because 32-bit x86 code cannot run here: no mode.",
            f"win64   no tests ran (no {missing}): see above",
            "total: 2 passed, 1 failed, 2 skipped",
        ])

    def test_a_run_of_several_machines_is_one_line_of_all_their_files(self):
        first = self.junit("machine-1", [(PASSED, "a"), (SKIPPED, "b")])
        second = self.junit("machine-2", [(PASSED, "c"), (FAILED, "d")])
        missing = self.junit("machine-3", None)
        result = self.report("summary", f"win32={first},{second}")
        self.assertEqual(result.returncode, 1)
        self.assertEqual(result.stdout.splitlines()[0],
                         "win32  3 ran, 2 passed, 1 failed (d), 1 skipped")
        result = self.report("summary", f"win32={first},{missing}")
        self.assertEqual(result.stdout.splitlines()[0],
                         f"win32  no tests ran (no {missing}): see above")

    def test_summary_names_the_failed_and_the_not_run_each_as_what_they_are(self):
        cases = [
            # the run's tests, its line
            ([(FAILED, "a"), (NOT_RUN, "b"), (PASSED, "c")],
             "win64  2 ran, 1 passed, 1 failed (a), 1 not run (b)"),
            ([(NOT_RUN, "a"), (FAILED, "b"), (NOT_FOUND, "c"), (FAILED, "d")],
             "win64  2 ran, 0 passed, 2 failed (b, d), 2 not run (a, c)"),
            ([(NOT_FOUND, "a"), (SKIPPED, "b")],
             "win64  0 ran, 0 passed, 1 not run (a), 1 skipped"),
        ]
        for row, (tests, line) in enumerate(cases):
            with self.subTest(line=line):
                result = self.report("summary", f"win64={self.junit(f'run{row}', tests)}")
                self.assertEqual(result.returncode, 1)
                self.assertEqual(result.stdout.splitlines()[0], line, result.stdout)

    def test_a_skip_for_the_emulated_x87_fails_outside_the_emulated_machine(self):
        cases = [
            # the run's name, its tests, exit status, the line naming the check
            ("win32 (emulated machine)", [(PASSED, "a"), (EMULATED_X87, "b")], 0, None),
            ("win32 (emulated machine)", [(EMULATED_X87_INSIDE, "b")], 0, None),
            ("win32", [(PASSED, "a"), (EMULATED_X87, "b")], 1, "b"),
            ("native", [(EMULATED_X87_INSIDE, "b"), (EMULATED_X87, "c")], 1, "b, c"),
            ("native", [(PASSED, "a"), (SKIPPED, "b")], 0, None),
        ]
        for row, (name, tests, status, named) in enumerate(cases):
            with self.subTest(run=name, tests=tests):
                result = self.report("summary", f"{name}={self.junit(f'run{row}', tests)}")
                self.assertEqual(result.returncode, status, result.stdout)
                failed = [line.strip() for line in result.stdout.splitlines()
                          if line.strip().startswith("FAILED")]
                self.assertEqual(failed, [] if named is None else [
                    "FAILED: skipped for the emulated x87 outside the emulated "
                    f"machine: {named}"], result.stdout)

    def test_expect_holds_each_named_test_to_its_end(self):
        run = self.junit("forced", [(PASSED, "a"), (SKIPPED, "b"), (NOT_RUN, "c")])
        cases = [
            # what is expected, exit status
            (["a=passed", "b=skipped"], 0),
            (["a=skipped"], 1),
            (["c=skipped"], 1),  # no reason given: not run, not skipped
            (["c=passed"], 1),
            (["d=passed"], 1),  # no such test
        ]
        for wanted, status in cases:
            with self.subTest(wanted=wanted):
                result = self.report("expect", run, *wanted)
                self.assertEqual(result.returncode, status, result.stdout)


if __name__ == "__main__":
    run_tests.main(__doc__, ARGUMENTS, project="the project's folder")
