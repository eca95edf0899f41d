#!/usr/bin/env python3
"""scripts/test's own functions (scripts/test-steps.bash), sourced alone: a
step shows what its command printed and ends as its command did, whatever the
command's last line says; jobs in the background are waited for, shown in
the order they started and timed; the summary gives each step's line,
counts each step passed or failed as it ended, says each part's minutes,
names what failed, and returns 1 if anything did; the 32-bit suite is built
here first and, where its tests run split, runs them by their label, here
and inside the emulated machine; and it runs there only where it must.
"""

import argparse
import os
import re
import shlex
import shutil
import subprocess
import tempfile
import unittest

import run_tests

ARGUMENTS = argparse.Namespace()

# Two commands whose last lines read alike: only the exit status tells them apart.
PASSES = "sh -c 'echo working; echo all fine'"
FAILS = "sh -c 'echo working; echo all fine; exit 3'"
JUNIT = """<?xml version="1.0" encoding="UTF-8"?>
<testsuite name="x">
<testcase name="t" classname="t" time="0.1" status="run"/>
</testsuite>
"""


class TestSteps(unittest.TestCase):
    def setUp(self):
        directory = tempfile.TemporaryDirectory()
        self.addCleanup(directory.cleanup)
        self.directory = directory.name
        self.junit = os.path.join(self.directory, "junit.xml")
        with open(self.junit, "w", encoding="utf-8") as file:
            file.write(JUNIT)

    def run_steps(self, calls):
        """Sources the library, makes the calls, ends with the summary: its
        output from "== summary" on, and the summary's exit status."""
        library = os.path.join(os.path.abspath(ARGUMENTS.project), "scripts",
                               "test-steps.bash")
        script = "\n".join([f"set -uo pipefail\nsource {shlex.quote(library)}", *calls,
                            f"summary native={shlex.quote(self.junit)}", "echo status $?"])
        result = subprocess.run(["bash", "-c", script], capture_output=True, text=True,
                                cwd=self.directory, timeout=60)
        self.assertEqual(result.returncode, 0, result.stderr)
        lines = result.stdout.splitlines()
        self.assertIn("== summary", lines, result.stdout)
        # How long each part took varies, in whole seconds from a clock's:
        # its form is what is held.
        lines = [re.sub(r"\b\d+:\d\d\b", "M:SS", line) if line.startswith("minutes: ")
                 else line for line in lines]
        return lines[lines.index("== summary") + 1:-1], lines[-1], result.stdout

    def test_the_summary_tells_each_step_by_how_it_ended(self):
        cases = [
            # the calls, the summary's lines, its exit status
            ([f"step a 'step a' a.log {PASSES}", f"step b 'step b' b.log {PASSES}"],
             ["step a: all fine", "step b: all fine", "native  1 ran, 1 passed",
              "total: 3 passed, 0 failed, 0 skipped", "minutes: a M:SS, b M:SS"], 0),
            ([f"step a 'step a' a.log {PASSES}", f"step b 'step b' b.log {FAILS}"],
             ["step a: all fine", "step b: FAILED: see above", "native  1 ran, 1 passed",
              "total: 2 passed, 1 failed, 0 skipped", "minutes: a M:SS, b M:SS",
              "FAILED: b summary"], 1),
            ([f"step a 'step a' logs/a.log {FAILS}",
              "record c 'a check' passed 'as it should'"],
             ["step a: FAILED: see above", "a check: as it should",
              "native  1 ran, 1 passed", "total: 2 passed, 1 failed, 0 skipped",
              "minutes: a M:SS", "FAILED: a summary"], 1),
            (["record c 'a check' failed 'FAILED: see above'"],
             ["a check: FAILED: see above", "native  1 ran, 1 passed",
              "total: 1 passed, 1 failed, 0 skipped", "FAILED: c summary"], 1),
        ]
        for calls, summary, status in cases:
            with self.subTest(calls=calls):
                lines, end, said = self.run_steps(calls)
                self.assertEqual(lines, summary, said)
                self.assertEqual(end, f"status {status}", said)

    def test_jobs_are_waited_for_shown_timed_and_failures_named(self):
        lines, end, said = self.run_steps([
            f"job a logs/a.log {FAILS}",
            f"job --step 'job b' b logs/b.log {PASSES}",
            f"job c logs/c.log {PASSES}",
            "finish_jobs c", "echo c finished", "finish_jobs"])
        self.assertEqual(lines, ["job b: all fine", "native  1 ran, 1 passed",
                                 "total: 2 passed, 0 failed, 0 skipped",
                                 "minutes: c M:SS, a M:SS, b M:SS", "FAILED: a"], said)
        self.assertEqual(end, "status 1", said)
        # Each job's log, when it is waited for, in the order started.
        self.assertIn("== c\nworking\nall fine\nc finished\n== a\nworking\nall fine\n"
                      "== b\nworking\nall fine\n", said)

    def test_a_step_shows_and_keeps_what_its_command_printed(self):
        for command in (PASSES, FAILS):
            with self.subTest(command=command):
                _, _, said = self.run_steps([f"step a 'step a' logs/a.log {command}"])
                self.assertIn("working\nall fine\n== summary\n", said)
                with open(os.path.join(self.directory, "logs", "a.log")) as log:
                    self.assertEqual(log.read(), "working\nall fine\n")


# The stand-in for the 32-bit suite's cmake, ctest and emulated machine.
STAND_IN = os.path.join(os.path.dirname(os.path.abspath(__file__)), "stubs", "steps",
                        "stand-in")
FORCED = ("ctest --preset win32 --output-junit junit-forced.xml "
          "-R ^(rtl\\.unit|Torvanel\\.version)$ -FS wine -FC wine")


class Win32Suite(unittest.TestCase):
    """The 32-bit suite is built here first, its gate tried with the probe
    forced to no, and then, where its tests run split, those that read the
    build run here (all but the label x86-32) and those that run its
    programs inside the emulated machine (the label alone), each only once
    what comes before it succeeded."""

    def test_builds_here_then_splits_its_tests_by_the_label(self):
        built = ["cmake --preset win32", "cmake --build --preset win32", FORCED]
        here = "ctest --preset win32-here"
        inside = "x86-32-machine --machines 2 --preset win32-machine"
        cases = [
            # where, the stand-ins that fail, the exit status, the calls made
            ("machine", "", 0, built + [here, inside]),
            ("machine", "cmake", 4, ["cmake --preset win32"]),
            ("machine", "x86-32-machine", 4, built + [here, inside]),
            ("here", "", 0, built + ["ctest --preset win32"]),
        ]
        for where, failing, status, calls in cases:
            with self.subTest(where=where, failing=failing):
                with tempfile.TemporaryDirectory() as directory:
                    scripts = os.path.join(directory, "scripts")
                    os.makedirs(scripts)
                    for name in ("test-steps.bash", "configured.bash"):
                        shutil.copy(os.path.join(ARGUMENTS.project, "scripts", name), scripts)
                    library = os.path.join(scripts, "test-steps.bash")
                    os.makedirs(os.path.join(directory, "x86-32-machine"))
                    for path in ("scripts/cmake", "scripts/ctest", "x86-32-machine/ctest"):
                        shutil.copy(STAND_IN, os.path.join(directory, path))
                    log = os.path.join(directory, "calls")
                    # An earlier run's end of the second machine's tests.
                    stale = os.path.join(directory, "build", "win32", "junit-2.xml")
                    os.makedirs(os.path.dirname(stale))
                    with open(stale, "w") as file:
                        file.write("<testsuite/>")
                    result = subprocess.run(
                        ["bash", "-c", f"source {shlex.quote(library)}; win32_suite {where}"],
                        capture_output=True, text=True, timeout=60, cwd=directory,
                        env=dict(os.environ, PATH=scripts + os.pathsep + os.environ["PATH"],
                                 CALLS=log, FAILING=failing,
                                 FRONT_END=os.path.join(ARGUMENTS.project,
                                                        "x86-32-machine", "ctest")))
                    self.assertEqual(result.returncode, status, result.stdout + result.stderr)
                    with open(log) as f:
                        self.assertEqual(f.read().splitlines(), calls)
                    if inside in calls:
                        self.assertFalse(os.path.exists(stale),
                                         "an earlier run's JUnit file left to be read")
                    if FORCED in calls:
                        self.assertTrue(os.path.exists(os.path.join(
                            directory, "build", "win32", "junit-forced.xml")),
                            "the forced run's ends removed before they were read")


class WhereWin32TestsRun(unittest.TestCase):
    """Inside the emulated machine only where this machine cannot run
    32-bit code and the machine is installed; here everywhere else, so that
    a processor's x87 answers the checks that need one wherever there is
    one."""

    def test_in_the_machine_only_where_32_bit_code_cannot_run_here(self):
        cases = [
            # the probe's sentence, whether the machine is installed, where
            ("", True, "here"),
            ("", False, "here"),
            ("32-bit x86 code cannot run here: no mode.", True, "machine"),
            ("32-bit x86 code cannot run here: no mode.", False, "here"),
        ]
        with tempfile.TemporaryDirectory() as directory:
            for folder in ("scripts", "x86-32-machine"):
                os.makedirs(os.path.join(directory, folder))
            library = os.path.join(directory, "scripts", "test-steps.bash")
            for name in ("test-steps.bash", "configured.bash"):
                shutil.copy(os.path.join(ARGUMENTS.project, "scripts", name),
                            os.path.join(directory, "scripts"))
            runner = os.path.join(directory, "x86-32-machine", "run")
            with open(runner, "w") as f:
                f.write('#!/bin/sh\n[ "$*" = ready ] && [ "$READY" = yes ]\n')
            os.chmod(runner, 0o755)
            for why_not, installed, where in cases:
                with self.subTest(why_not=why_not, installed=installed):
                    said = subprocess.run(
                        ["bash", "-c", f'source {shlex.quote(library)}; '
                                       f'win32_tests_run_in {shlex.quote(why_not)}'],
                        capture_output=True, text=True, timeout=60, check=True,
                        env=dict(os.environ, READY="yes" if installed else "no"))
                    self.assertEqual(said.stdout, where + "\n")


if __name__ == "__main__":
    run_tests.main(__doc__, ARGUMENTS, project="the project's folder")
