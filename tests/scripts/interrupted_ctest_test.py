#!/usr/bin/env python3
"""A ctest interrupted during a test (Ctrl+C: SIGINT to its process group)
runs no cleanup fixture, yet leaves none of its Wine session running: no X
screen, no wineserver, no Windows process of its prefix, no holder.

A small project of its own, beside this test: the session's fixture as the
project registers it, with this tree's desktop holder, and one test that
waits to be interrupted. Its prefix stays in this build tree.
"""

import argparse
import os
import shutil
import signal
import subprocess
import time
import unittest

import run_tests
from polling import patience
from processes import processes_of, running

ARGUMENTS = argparse.Namespace()

# The small project beside this test.
PROJECT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "interrupted_project")


class InterruptedCtest(unittest.TestCase):
    def test_leaves_none_of_its_session_running(self):
        work = os.path.abspath(ARGUMENTS.work)
        build = os.path.join(work, "build")
        prefix = os.path.join(work, "wine", "tests")
        begun = os.path.join(work, "begun")
        shutil.rmtree(build, ignore_errors=True)  # configured anew each run
        subprocess.run([ARGUMENTS.cmake, "-S", PROJECT, "-B", build,
                        f"-DSESSION={ARGUMENTS.session}", f"-DHOLDER={ARGUMENTS.holder}",
                        f"-DPREFIX={prefix}", f"-DBEGUN={begun}"],
                       check=True, capture_output=True, stdin=subprocess.DEVNULL)
        if os.path.exists(begun):
            os.remove(begun)

        ctest = subprocess.Popen([ARGUMENTS.ctest, "--test-dir", build],
                                 start_new_session=True, stdin=subprocess.DEVNULL,
                                 stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        try:
            # Making the prefix on the first run takes a few minutes.
            deadline = time.monotonic() + patience(400)
            while not os.path.exists(begun):
                if ctest.poll() is not None:
                    self.fail("ctest ended first: " + ctest.stdout.read().decode())
                self.assertLess(time.monotonic(), deadline, "the test never began")
                time.sleep(0.2)
            self.assertTrue(processes_of(prefix), "no session to interrupt")
            with open(prefix + ".screen") as record:
                _, screen = record.read().split()
            os.killpg(ctest.pid, signal.SIGINT)
            ctest.wait(timeout=patience(30))
        finally:
            if ctest.poll() is None:
                os.killpg(ctest.pid, signal.SIGKILL)
                ctest.wait()

        deadline = time.monotonic() + patience(30)
        while processes_of(prefix) or running(screen):
            if time.monotonic() > deadline:
                left = processes_of(prefix)
                if running(screen):
                    left[int(screen)] = "the X screen"
                self.fail(f"left running after the interrupted ctest: {left}")
            time.sleep(0.2)


if __name__ == "__main__":
    run_tests.main(__doc__, ARGUMENTS,
                   session="scripts/wine-session",
                   holder="the desktop holder, desktop-holder.exe",
                   cmake="cmake", ctest="ctest",
                   work="a folder for the small project, its build and its prefix")
