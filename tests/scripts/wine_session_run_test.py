#!/usr/bin/env python3
"""`wine-session run TREE NAME -- COMMAND`, the one way the scripts run
something in a Wine session of their own: the prefix TREE/wine/NAME, a free
display, the session started before COMMAND and stopped after it however it
ends (a signal too), COMMAND's exit status passed on; with --desktop,
the caller's display and no session.

Wine and the X screen are stubbed out: a wine-run beside the script logs
each call; Xvfb logs its start, and xdpyinfo finds the screen once it ran.
"""

import argparse
import os
import shutil
import signal
import stat
import subprocess
import tempfile
import time
import unittest

import run_tests

ARGUMENTS = argparse.Namespace()

WINE_RUN = """#!/bin/sh
echo "wine $WINEPREFIX ${DISPLAY:-} $*" >>"$STUB_LOG"
if [ "$*" = "wineboot -i" ]; then
  mkdir -p "$WINEPREFIX" && : >"$WINEPREFIX/system.reg" && : >"$WINEPREFIX/user.reg"
fi
"""
# What the command saw, then the status it is told to end with.
COMMAND = ['sh', '-c', 'echo "command $WINEPREFIX $DISPLAY $WINEDEBUG" >>"$STUB_LOG"; '
           'exec sleep "$0"']


def write(path, text):
    with open(path, "w") as file:
        file.write(text)
    os.chmod(path, os.stat(path).st_mode | stat.S_IXUSR)


class WineSessionRun(unittest.TestCase):
    def setUp(self):
        scratch = tempfile.TemporaryDirectory()
        self.addCleanup(scratch.cleanup)
        self.scratch = scratch.name
        scripts = os.path.join(self.scratch, "scripts")
        bin_dir = os.path.join(self.scratch, "bin")
        os.makedirs(scripts)
        os.makedirs(bin_dir)
        shutil.copy(os.path.join(ARGUMENTS.project, "scripts", "wine-session"), scripts)
        write(os.path.join(scripts, "wine-run"), WINE_RUN)
        write(os.path.join(bin_dir, "xdpyinfo"),
              '#!/bin/sh\n[ -f "$STUB_LOG.screen" ]\n')
        write(os.path.join(bin_dir, "Xvfb"),
              '#!/bin/sh\necho "Xvfb $1" >>"$STUB_LOG"\n: >"$STUB_LOG.screen"\n'
              'trap \'kill $!; echo "Xvfb ended" >>"$STUB_LOG"; exit 0\' TERM\n'
              'sleep 30 & wait\n')
        self.session = os.path.join(scripts, "wine-session")
        self.tree = os.path.join(self.scratch, "build", "win64")
        self.log = os.path.join(self.scratch, "log")
        self.environment = {**os.environ, "STUB_LOG": self.log,
                            "PATH": bin_dir + os.pathsep + os.environ["PATH"]}
        self.environment.pop("TORVANEL_VIRTUAL_DISPLAY", None)

    def tearDown(self):
        if os.path.exists(self.log + ".screen"):
            os.remove(self.log + ".screen")

    def calls(self):
        with open(self.log) as file:
            return file.read().splitlines()

    def run_session(self, *arguments, command=("sh", "-c", "exit 0"), **variables):
        return subprocess.run([self.session, "run", *arguments, "--", *command],
                              env={**self.environment, **variables},
                              capture_output=True, text=True, timeout=60)

    def seen_by_command(self):
        return next(c for c in self.calls() if c.startswith("command ")).split()[1:]

    def test_runs_the_command_between_start_and_stop(self):
        prefix = os.path.join(self.tree, "wine", "screenshot")
        for status in (0, 5):
            with self.subTest(status=status):
                for stale in (self.log, self.log + ".screen"):
                    if os.path.exists(stale):
                        os.remove(stale)
                result = self.run_session(
                    self.tree, "screenshot",
                    command=["sh", "-c", COMMAND[2].replace('exec sleep "$0"',
                                                            f"exit {status}")])
                self.assertEqual(result.returncode, status, result.stderr)
                seen_prefix, display, debug = self.seen_by_command()
                self.assertEqual(seen_prefix, prefix)
                self.assertRegex(display, r"^:\d+$")
                self.assertEqual(debug, "-all")
                calls = self.calls()
                command_at = next(i for i, c in enumerate(calls) if c.startswith("command"))
                started = [i for i, c in enumerate(calls) if c.endswith(" --server -p")]
                stopped = [i for i, c in enumerate(calls) if c.endswith(" --server -k")]
                self.assertTrue(started and started[0] < command_at, calls)
                self.assertTrue(stopped and stopped[-1] > command_at, calls)
                self.assertLess(calls.index(f"Xvfb {display}"), command_at, calls)
                self.assertIn("Xvfb ended", calls[command_at:])
                self.assertTrue(all(f"wine {prefix} {display} " in c + " "
                                    for c in calls if c.startswith("wine ")), calls)

    def test_stops_the_session_when_ended_by_a_signal(self):
        process = subprocess.Popen(
            [self.session, "run", self.tree, "bench-startup", "--", *COMMAND, "30"],
            env=self.environment, start_new_session=True,
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            deadline = time.monotonic() + 30
            while not (os.path.exists(self.log)
                       and any(c.startswith("command") for c in self.calls())):
                self.assertLess(time.monotonic(), deadline, "the command never ran")
                time.sleep(0.1)
            os.killpg(process.pid, signal.SIGTERM)
            self.assertNotEqual(process.wait(timeout=30), 0)
        finally:
            if process.poll() is None:
                os.killpg(process.pid, signal.SIGKILL)
                process.wait()
        calls = self.calls()
        command_at = next(i for i, c in enumerate(calls) if c.startswith("command"))
        self.assertTrue(any(c.endswith(" --server -k") for c in calls[command_at:]), calls)
        self.assertIn("Xvfb ended", calls[command_at:])

    def test_takes_the_display_it_is_told_or_the_next_free_one(self):
        taken = 60990
        lock = f"/tmp/.X{taken}-lock"
        with open(lock, "x"):
            pass
        self.addCleanup(os.remove, lock)
        cases = [(f"{taken + 1}", f":{taken + 1}"),
                 (f"{taken} {taken + 2}", f":{taken + 2}")]
        for numbers, display in cases:
            with self.subTest(numbers=numbers):
                if os.path.exists(self.log):
                    os.remove(self.log)
                result = self.run_session(self.tree, "run", command=COMMAND + ["0"],
                                          TORVANEL_VIRTUAL_DISPLAY=numbers)
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertEqual(self.seen_by_command()[1], display)

    def test_on_a_desktop_starts_no_session(self):
        result = self.run_session("--desktop", self.tree, "desktop",
                                  command=COMMAND + ["0"], DISPLAY=":7")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(self.seen_by_command(),
                         [os.path.join(self.tree, "wine", "desktop"), ":7", "-all"])
        calls = self.calls()
        self.assertFalse([c for c in calls if "--server -p" in c or "Managed" in c],
                         calls)


if __name__ == "__main__":
    run_tests.main(__doc__, ARGUMENTS, project="the project's folder")
