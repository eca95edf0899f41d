#!/usr/bin/env python3
"""The emulated PC (x86-32-machine/run run): a command inside it runs
32-bit code, gets only the environment passed on purpose, reads and writes the
shared folders as shared (the root and the project's Wine writable only in
the machine), streams its output as it comes, on the right stream, and its
exit status comes back; its clock keeps the host's time; a time-out, an
interrupt and a kill each stop the machine and leave none of its processes
behind. Its ctest (x86-32-machine/ctest) runs ctest inside on the project's
build trees, each seeing its machine prefix as its Wine folder, and first
gives each 32-bit tree without one a copy of the prefix template made here
(tried without booting, on stand-in trees).

Each case that boots a machine takes from seconds to a minute under
emulation. Where the machine is not installed, the test ends as skipped (77)
and says so.
"""

import argparse
import contextlib
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

import run_tests

ARGUMENTS = argparse.Namespace()
SKIPPED = 77
HERE = os.path.dirname(os.path.abspath(__file__))
# Scripts the tests run in the machine, read there through the project's
# share.
INSIDE = os.path.join(HERE, "x86_32_machine_inside")


def machine():
    return os.path.join(ARGUMENTS.project, "x86-32-machine", "run")


def front_end():
    """x86-32-machine/ctest, ctest inside the machine."""
    return os.path.join(ARGUMENTS.project, "x86-32-machine", "ctest")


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


def lines(*texts):
    """The bytes of these lines, each ended as a Linux program ends it."""
    return b"".join(text.encode() + b"\n" for text in texts)


def roots_here():
    """The two Debian roots as the machine finds them here."""
    said = subprocess.run(
        ["sh", "-c", '. "$0"; echo "$TORVANEL_X86_32_ROOT"; echo "$TORVANEL_WINE_ROOT"',
         os.path.join(ARGUMENTS.project, "scripts", "roots.sh")],
        capture_output=True, text=True, check=True).stdout.splitlines()
    return dict(zip(("TORVANEL_X86_32_ROOT", "TORVANEL_WINE_ROOT"), said))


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
                                 *options_and_command], **popen)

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
        layer_probe = os.path.basename(self.shared)
        run = subprocess.run(
            [machine(), "run", "--share", self.shared, "--share-ro", readonly.name,
             "--env", "PASSED", "--env", "SET=a b", "--",
             "sh", os.path.join(INSIDE, "what_a_command_sees.sh"),
             probe, readonly.name, self.shared, layer_probe],
            capture_output=True, timeout=300, cwd=self.shared,
            env=dict(os.environ, PASSED="it's here", NOT_PASSED="leak"))
        self.assertEqual(run.returncode, 7, run.stdout + run.stderr)
        # Byte for byte: a serial line left in cooked mode would end each
        # line in \r\n. The probe prints nothing where 32-bit code runs.
        self.assertEqual(run.stdout, lines(
            "probe:[]",
            "passed:[it's here] set:[a b] not passed:[unset] marker:[1] slowdown:[10]",
            f"working directory:[{self.shared}]",
            "read through the share",
            "read-only refused a write",
            "the root took a write",
            "Wine's root took a write"))
        self.assertEqual(run.stderr, lines("to standard error"))
        with open(os.path.join(self.shared, "out")) as written:
            self.assertEqual(written.read(), "written\n")
        self.assertFalse(os.path.exists(os.path.join(readonly.name, "refused")))
        # Under a layer: the writes stayed in the machine.
        roots = roots_here()
        for written in (os.path.join(roots["TORVANEL_X86_32_ROOT"], "etc", layer_probe),
                        os.path.join(roots["TORVANEL_WINE_ROOT"], layer_probe)):
            self.assertFalse(os.path.exists(written), written)

    @contextlib.contextmanager
    def streaming(self, before, after):
        """A machine that runs BEFORE, waits for the file `go` in the share,
        then runs AFTER; yields its standard output as it comes and a way to
        say go, and leaves no machine behind."""
        go = os.path.join(self.shared, "go")
        inside = f"{before}; while [ ! -e {go} ]; do sleep 0.1; done; {after}"
        machine_run = self.start("--timeout", "240", "--", "sh", "-c", inside,
                                 stdout=subprocess.PIPE)
        try:
            yield machine_run.stdout, lambda: open(go, "w").close()
            self.assertEqual(machine_run.wait(timeout=60), 0)
        finally:
            machine_run.kill()
            machine_run.wait()
            machine_run.stdout.close()

    def test_output_arrives_while_the_command_runs(self):
        # The command waits for a file that this test makes only after it has
        # read the first line: a machine that held the output back until the
        # end would stall here until the time-out.
        with self.streaming("echo first", "echo second") as (output, say_go):
            self.assertEqual(output.readline(), b"first\n")
            say_go()
            self.assertEqual(output.read(), b"second\n")

    def test_the_machines_clock_keeps_the_hosts_time(self):
        # Every wait inside is told in seconds of the machine's clock: one
        # that ran four times fast ended every wait at a quarter of its
        # length. The machine reads its uptime, waits for the host to say
        # go a few seconds later, and reads it again. The bounds leave room
        # for each line's way out on a busy host and still catch a clock half
        # as fast again.
        with self.streaming("cat /proc/uptime", "cat /proc/uptime") as (output, say_go):
            first = float(output.readline().split()[0])
            began = time.monotonic()
            time.sleep(4)
            say_go()
            second = float(output.readline().split()[0])
            host = time.monotonic() - began
        self.assertTrue(0.6 < (second - first) / host < 1.5,
                        f"{second - first:.2f} s passed in the machine while "
                        f"{host:.2f} s passed here")

    def test_a_time_out_stops_the_machine(self):
        # The limit is the machine's, its boot included: longer than the
        # slowest boot measured on a loaded two-core host (44 s, the machine's
        # page), so that the command has printed before it.
        started = time.monotonic()
        run = subprocess.run([machine(), "run", "--share", self.shared, "--timeout", "60",
                              "--", "sh", "-c", "echo before; echo also >&2; sleep 1000"],
                             capture_output=True, timeout=180)
        self.assertEqual(run.returncode, 124, run.stderr)
        self.assertEqual(run.stdout, lines("before"))
        self.assertEqual(run.stderr, lines(
            "also", "x86-32-machine: the command did not end within 60 s; "
            "the machine was stopped"))
        self.assertLess(time.monotonic() - started, 120)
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
                    self.assertEqual(machine_run.stdout.readline(), b"started\n")
                    self.assertTrue(processes_naming(self.shared), "no machine seen")
                    machine_run.send_signal(number)
                    self.assertEqual(machine_run.wait(timeout=30), status)
                    self.assertEqual(machine_run.stdout.read(), b"")
                finally:
                    machine_run.kill()
                    machine_run.wait()
                    machine_run.stdout.close()
                self.assert_no_machine_left()

    def test_a_machine_that_ends_before_its_command_fails_as_the_machine(self):
        # Powered off from inside (sysrq "o"), as a kernel panic or a
        # stopped qemu would end it: no status, so the machine's own 125.
        run = subprocess.run([machine(), "run", "--share", self.shared, "--", "sh", "-c",
                              "echo before; sync; echo o >/proc/sysrq-trigger; sleep 100"],
                             capture_output=True, timeout=300)
        self.assertEqual(run.returncode, 125, run.stderr)
        self.assertEqual(run.stdout, lines("before"))
        self.assertTrue(run.stderr.startswith(
            b"x86-32-machine: the machine ended (qemu exit status 0) before the "
            b"command did; its console ended:\n"), run.stderr)
        self.assert_no_machine_left()

    def test_without_the_machine_it_says_so(self):
        missing = os.path.join(self.shared, "nothing-here")
        environment = dict(os.environ, TORVANEL_X86_32_ROOT=missing)
        run = subprocess.run([machine(), "run", "--", "true"], capture_output=True,
                             env=environment, timeout=30)
        self.assertEqual(run.returncode, 125)
        self.assertEqual(run.stdout, b"")
        self.assertEqual(run.stderr, lines(
            f"x86-32-machine: the emulated machine is not installed in {missing}; "
            "run scripts/install-deps as root"))
        ready = subprocess.run([machine(), "ready"], capture_output=True, text=True,
                               env=environment, timeout=30)
        self.assertEqual(ready.returncode, 1)
        self.assertIn("not installed", ready.stdout)


# A build tree of two tests, one that tells what it sees inside and one that
# fails, beside this test.
TREE_INSIDE = os.path.join(HERE, "x86_32_machine_tree")


class Ctest(unittest.TestCase):
    def test_runs_ctest_inside_on_a_build_tree_and_returns_its_status(self):
        build = os.path.join(ARGUMENTS.project, "build")
        os.makedirs(build, exist_ok=True)
        tree = tempfile.TemporaryDirectory(prefix="x86-32-machine-test-", dir=build)
        self.addCleanup(tree.cleanup)
        for name in ("CTestTestfile.cmake", "sees.sh"):
            shutil.copy(os.path.join(TREE_INSIDE, name), tree.name)
        with open(os.path.join(tree.name, "CMakeCache.txt"), "w") as cache:
            cache.write(f"TORVANEL_TEST_PREFIX:INTERNAL={tree.name}/wine/tests\n")
        run = subprocess.run(
            [front_end(), "--test-dir", tree.name, "-V"], capture_output=True,
            text=True, timeout=600, env=dict(os.environ, TORVANEL_VIRTUAL_DISPLAY=":321"))
        # ctest's own status for a failed test.
        self.assertEqual(run.returncode, 8, run.stdout + run.stderr)
        self.assertIn("marker=1 display=:321", run.stdout)
        self.assertRegex(run.stdout, r"1/2 Test #1: sees \.+ +Passed")
        self.assertRegex(run.stdout, r"2/2 Test #2: fails \.+\*+Failed")
        # The tree's Wine folder inside is its machine prefixes' folder here.
        with open(os.path.join(tree.name, "wine-x86-32-machine", "mark")) as mark:
            self.assertEqual(mark.read(), "seen\n")


class PrefixSeeding(unittest.TestCase):
    """Before it boots, x86-32-machine/ctest copies the prefix template (made here
    by install-deps) into each 32-bit build tree that has no whole machine
    prefix yet (one with a registry file that a copy or a stopped machine
    left empty is not whole), one for each machine of the run, and only where the template
    was made with the Wine installed now. Tried on a scratch project whose
    machine is missing, so nothing boots."""

    def setUp(self):
        scratch = tempfile.TemporaryDirectory(prefix="x86-32-machine-seed-")
        self.addCleanup(scratch.cleanup)
        self.scratch = scratch.name
        for folder in ("x86-32-machine", "scripts"):
            shutil.copytree(os.path.join(ARGUMENTS.project, folder),
                            os.path.join(self.scratch, "project", folder))
        self.write_prefix("wine.prefix", "template\n")
        self.write("wine/.torvanel-wine-version", "10.0\n")

    def write(self, relative, text):
        path = os.path.join(self.scratch, relative)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as file:
            file.write(text)

    def write_prefix(self, relative, system, user="[Software\\Wine]\n"):
        """A prefix's registry files, its machine's part and its user's as
        given."""
        for name, text in (("system.reg", system), ("user.reg", user),
                           ("userdef.reg", "[Control Panel]\n")):
            self.write(os.path.join(relative, name), text)

    def seeded(self, template_made_with, win32_registry=None, machines=1):
        """The machines' prefixes, by tree, after a run; win32's before it
        a (system.reg, user.reg) pair, or None for none."""
        self.write("wine.prefix.wine-version", template_made_with)
        build = "project/build/"
        # A tree says where its tests' prefix is in its cache, and whether
        # they run 32-bit programs.
        def cache(tree, x86_32=True):
            prefix = os.path.join(self.scratch, build, tree, "wine", "tests")
            return (f"TORVANEL_TEST_PREFIX:INTERNAL={prefix}\n"
                    + ("TORVANEL_X86_32_TESTS:INTERNAL=ON\n" if x86_32 else ""))
        self.write(build + "win32/CMakeCache.txt", cache("win32"))
        if win32_registry is not None:
            self.write_prefix(build + "win32/wine-x86-32-machine/tests", *win32_registry)
            self.write(build + "win32/wine-x86-32-machine/tests.partial/system.reg", "cut\n")
        self.write(build + "release-win32/CMakeCache.txt", cache("release-win32"))
        self.write_prefix(build + "release-win32/wine-x86-32-machine/tests", "its own\n")
        self.write(build + "win64/CMakeCache.txt", cache("win64", x86_32=False))
        run = subprocess.run(
            [os.path.join(self.scratch, "project", "x86-32-machine", "ctest"),
             *(["--machines", str(machines)] if machines > 1 else [])],
            capture_output=True, text=True, timeout=60,
            env=dict(os.environ, TORVANEL_X86_32_ROOT=os.path.join(self.scratch, "machine"),
                     TORVANEL_WINE_ROOT=os.path.join(self.scratch, "wine")))
        self.assertIn("emulated machine is not installed", run.stderr)
        found = {}
        for tree in ("win32", "release-win32", "win64"):
            for folder in ("wine-x86-32-machine", "wine-x86-32-machine-2"):
                registry = os.path.join(self.scratch, build, tree, folder, "tests",
                                        "system.reg")
                if os.path.exists(registry):
                    with open(registry) as text:
                        found[tree if folder.endswith("machine") else f"{tree} 2"] = \
                            text.read().strip()
        return found

    def test_each_machine_of_a_run_gets_its_own_prefix(self):
        self.assertEqual(self.seeded("10.0\n", machines=2),
                         {"win32": "template", "win32 2": "template",
                          "release-win32": "its own", "release-win32 2": "template"})

    def test_each_32_bit_tree_without_a_prefix_gets_the_current_template(self):
        cases = [  # the Wine the template was made with, win32's registry
                   # before (None: no prefix), the prefixes then
            ("10.0\n", None, {"win32": "template", "release-win32": "its own"}),
            ("10.0\n", ("", "[Software\\Wine]\n"),
             {"win32": "template", "release-win32": "its own"}),
            ("10.0\n", ("its own\n", ""), {"win32": "template", "release-win32": "its own"}),
            ("10.0\n", ("its own\n", "[Software\\Wine]\n"),
             {"win32": "its own", "release-win32": "its own"}),
            ("9.22\n", None, {"release-win32": "its own"}),
        ]
        for made_with, registry, prefixes in cases:
            with self.subTest(made_with=made_with, registry=registry):
                self.assertEqual(self.seeded(made_with, registry), prefixes)
                if registry and "" in registry:
                    self.assertFalse(os.path.exists(os.path.join(
                        self.scratch, "project/build/win32/wine-x86-32-machine/tests.partial")),
                        "a copy cut short left beside the prefix")
                shutil.rmtree(os.path.join(self.scratch, "project", "build"))


if __name__ == "__main__":
    ARGUMENTS.project = sys.argv[1] if len(sys.argv) > 1 else None
    if ARGUMENTS.project:
        why_not = subprocess.run([machine(), "ready"], capture_output=True,
                                 text=True).stdout.strip()
        if why_not:
            print(f"skipped: {why_not}")
            sys.exit(SKIPPED)
    run_tests.main(__doc__, ARGUMENTS, project="the project's folder")
