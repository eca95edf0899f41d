#!/usr/bin/env python3
"""The emulated PC (scripts/x86-32-machine run): a command inside it runs
32-bit code, gets only the environment passed on purpose, reads and writes the
shared folders as shared, streams its output as it comes, on the right
stream, and its exit status comes back; a time-out, an interrupt and a kill
each stop the machine and leave none of its processes behind.

Each case boots a machine (a few seconds each under emulation). Where the
machine is not installed, the test ends as skipped (77) and says so.
"""

import argparse
import os
import signal
import subprocess
import sys
import tempfile
import time
import unittest

import run_tests

ARGUMENTS = argparse.Namespace()
SKIPPED = 77


def machine():
    return os.path.join(ARGUMENTS.project, "scripts", "x86-32-machine")


def processes_naming(text):
    """The IDs of processes whose command line holds text."""
    found = []
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open(f"/proc/{pid}/cmdline", "rb") as cmdline:
                if text.encode() in cmdline.read():
                    found.append(int(pid))
        except OSError:
            pass
    return found


class Machine(unittest.TestCase):
    def setUp(self):
        # A folder of this case alone, shared with the machine: its path in
        # qemu's command line tells this case's machine from any other.
        self.directory = tempfile.TemporaryDirectory(prefix="x86-32-machine-test-")
        self.shared = self.directory.name

    def tearDown(self):
        leftovers = processes_naming(self.shared)
        for pid in leftovers:
            os.kill(pid, signal.SIGKILL)
        self.directory.cleanup()
        self.assertEqual(leftovers, [], "processes of the machine outlived it")

    def start(self, *options_and_command, **popen):
        return subprocess.Popen([machine(), "run", "--share", self.shared,
                                 *options_and_command], text=True, **popen)

    def assert_no_machine_left(self):
        # A process killed outright takes a moment to be reaped.
        for _ in range(50):
            if not processes_naming(self.shared):
                return
            time.sleep(0.1)
        self.fail(f"the machine still runs: {processes_naming(self.shared)}")

    def test_runs_32_bit_code_with_what_it_is_given_and_returns_its_status(self):
        readonly = tempfile.TemporaryDirectory(prefix="x86-32-machine-ro-")
        self.addCleanup(readonly.cleanup)
        with open(os.path.join(readonly.name, "given"), "w") as given:
            given.write("read through the share\n")
        probe = os.path.join(ARGUMENTS.project, "scripts", "x86-32-probe")
        inside = f"""
            echo "probe:[$({probe})]"
            echo "passed:[$PASSED] set:[$SET] not passed:[${{NOT_PASSED-unset}}] marker:[$TORVANEL_X86_32_MACHINE] slowdown:[$TORVANEL_SLOWDOWN]"
            echo "working directory:[$PWD]"
            cat {readonly.name}/given
            echo written >{self.shared}/out
            touch {readonly.name}/refused 2>/dev/null || echo "read-only refused a write"
            echo "to standard error" >&2
            exit 7"""
        run = subprocess.run(
            [machine(), "run", "--share", self.shared, "--share-ro", readonly.name,
             "--env", "PASSED", "--env", "SET=a b", "--", "sh", "-c", inside],
            capture_output=True, text=True, timeout=300, cwd=self.shared,
            env=dict(os.environ, PASSED="it's here", NOT_PASSED="leak"))
        self.assertEqual(run.returncode, 7, run.stdout + run.stderr)
        # The probe prints nothing where 32-bit code runs.
        self.assertEqual(run.stdout.splitlines(), [
            "probe:[]",
            "passed:[it's here] set:[a b] not passed:[unset] marker:[1] slowdown:[10]",
            f"working directory:[{self.shared}]",
            "read through the share",
            "read-only refused a write"])
        self.assertEqual(run.stderr, "to standard error\n")
        with open(os.path.join(self.shared, "out")) as written:
            self.assertEqual(written.read(), "written\n")
        self.assertFalse(os.path.exists(os.path.join(readonly.name, "refused")))

    def test_output_arrives_while_the_command_runs(self):
        # The command waits for a file that this test makes only after it has
        # read the first line: a machine that held the output back until the
        # end would stall here until the time-out.
        go = os.path.join(self.shared, "go")
        inside = f"echo first; while [ ! -e {go} ]; do sleep 0.2; done; echo second"
        machine_run = self.start("--timeout", "240", "--", "sh", "-c", inside,
                                 stdout=subprocess.PIPE)
        try:
            self.assertEqual(machine_run.stdout.readline(), "first\n")
            open(go, "w").close()
            self.assertEqual(machine_run.stdout.read(), "second\n")
            self.assertEqual(machine_run.wait(timeout=60), 0)
        finally:
            machine_run.kill()
            machine_run.wait()
            machine_run.stdout.close()

    def test_a_time_out_stops_the_machine(self):
        started = time.monotonic()
        run = subprocess.run([machine(), "run", "--share", self.shared, "--timeout", "20",
                              "--", "sleep", "1000"],
                             capture_output=True, text=True, timeout=120)
        self.assertEqual(run.returncode, 124, run.stderr)
        self.assertIn("did not end within 20 s", run.stderr)
        self.assertLess(time.monotonic() - started, 60)
        self.assert_no_machine_left()

    def test_an_interrupt_or_a_kill_stops_the_machine(self):
        cases = [  # signal to the machine's command, its exit status
            (signal.SIGINT, 128 + signal.SIGINT),
            (signal.SIGTERM, 128 + signal.SIGTERM),
            (signal.SIGKILL, -signal.SIGKILL),
        ]
        for number, status in cases:
            with self.subTest(signal=number.name):
                machine_run = self.start("--", "sh", "-c", "echo started; sleep 1000",
                                         stdout=subprocess.PIPE)
                try:
                    self.assertEqual(machine_run.stdout.readline(), "started\n")
                    self.assertTrue(processes_naming(self.shared), "no machine seen")
                    machine_run.send_signal(number)
                    self.assertEqual(machine_run.wait(timeout=30), status)
                finally:
                    machine_run.kill()
                    machine_run.wait()
                    machine_run.stdout.close()
                self.assert_no_machine_left()

    def test_without_the_machine_it_says_so(self):
        missing = os.path.join(self.shared, "nothing-here")
        environment = dict(os.environ, TORVANEL_X86_32_ROOT=missing)
        run = subprocess.run([machine(), "run", "--", "true"], capture_output=True,
                             text=True, env=environment, timeout=30)
        self.assertEqual(run.returncode, 125)
        self.assertIn(f"the emulated machine is not installed in {missing}", run.stderr)
        ready = subprocess.run([machine(), "ready"], capture_output=True, text=True,
                               env=environment, timeout=30)
        self.assertEqual(ready.returncode, 1)
        self.assertIn("not installed", ready.stdout)


if __name__ == "__main__":
    ARGUMENTS.project = sys.argv[1] if len(sys.argv) > 1 else None
    if ARGUMENTS.project:
        why_not = subprocess.run([os.path.join(ARGUMENTS.project, "scripts", "x86-32-machine"),
                                  "ready"], capture_output=True, text=True).stdout.strip()
        if why_not:
            print(f"skipped: {why_not}")
            sys.exit(SKIPPED)
    run_tests.main(__doc__, ARGUMENTS, project="the project's folder")
