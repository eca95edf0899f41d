#!/usr/bin/env python3
"""`wine-session run TREE NAME -- COMMAND`, the one way the scripts run
something in a Wine session of their own: the prefix TREE/wine/NAME, a free
display, the session started before COMMAND and stopped after it however it
ends (a signal too), COMMAND's exit status passed on; with --desktop,
the caller's display and no session.

ctest's fixture: `start` takes a free display too, whatever $DISPLAY the
caller has, and records it beside the prefix; `join` runs each test on it;
`stop` ends the screen and removes the record. A display another server takes
between the pick and the start is left to it.

Wine and the X screen are stubbed out (stubs/session beside this test): a
wine-run beside the script logs each call; Xvfb logs its start and takes the
display's lock file as the real one does, and xdpyinfo finds a screen where
a lock file is.
"""

import argparse
import fcntl
import os
import re
import shutil
import signal
import stat
import subprocess
import sys
import tempfile
import time
import unittest

import run_tests
from processes import running

ARGUMENTS = argparse.Namespace()

# The stand-ins for Wine's runner, the X server and the desktop holder.
STUBS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "stubs", "session")


def reserve_displays(size=20):
    """Display numbers for this run of the tests alone, none a real server
    here would pick: the first block of them whose lock file this process
    can hold, held until it ends. A run beside this one, from another build
    tree or another clone, holds another block."""
    for base in range(60000, 61000, size):
        lock = open(f"/tmp/torvanel-stand-in-displays-{base}.lock", "w")
        try:
            fcntl.flock(lock, fcntl.LOCK_EX | fcntl.LOCK_NB)
        except BlockingIOError:
            lock.close()
            continue
        HELD.append(lock)
        return range(base, base + size)
    raise RuntimeError("every block of stand-in displays is held by another run")


HELD = []
# The displays the stubs take, and beyond them those the tests mark as taken.
RESERVED = reserve_displays()
DISPLAYS, TAKEN = RESERVED[:10], RESERVED[10:]
# What the command saw, then the status it is told to end with.
COMMAND = ['sh', '-c', 'echo "command $WINEPREFIX $DISPLAY $WINEDEBUG" >>"$STUB_LOG"; '
           'exec sleep "$0"']


def write(path, text):
    with open(path, "w") as file:
        file.write(text)
    os.chmod(path, os.stat(path).st_mode | stat.S_IXUSR)


def write_registry(prefix, system, user="[Software\\Wine]\n"):
    """A prefix's registry as Wine leaves it, its machine's part (system.reg)
    and its user's (user.reg) as given."""
    os.makedirs(prefix, exist_ok=True)
    for name, text in (("system.reg", system), ("user.reg", user),
                       ("userdef.reg", "[Control Panel]\n")):
        write(os.path.join(prefix, name), text)


class StubbedSession(unittest.TestCase):
    """The script in a scratch folder, beside its stubs."""

    def setUp(self):
        scratch = tempfile.TemporaryDirectory()
        self.addCleanup(scratch.cleanup)
        self.scratch = scratch.name
        scripts = os.path.join(self.scratch, "scripts")
        bin_dir = os.path.join(self.scratch, "bin")
        os.makedirs(scripts)
        os.makedirs(bin_dir)
        for script in ("wine-session", "usage.bash", "roots.sh"):
            shutil.copy(os.path.join(ARGUMENTS.project, "scripts", script), scripts)
        shutil.copytree(os.path.join(ARGUMENTS.project, "x86-32-machine", "contract"),
                        os.path.join(self.scratch, "x86-32-machine", "contract"))
        shutil.copytree(os.path.join(ARGUMENTS.project, "scripts", "session"),
                        os.path.join(scripts, "session"))
        shutil.copy(os.path.join(STUBS, "wine-run"), scripts)
        for server in ("Xvfb", "xdpyinfo"):
            shutil.copy(os.path.join(STUBS, server), bin_dir)
        self.session = os.path.join(scripts, "wine-session")
        self.tree = os.path.join(self.scratch, "build", "win64")
        self.log = os.path.join(self.scratch, "log")
        # A Wine root of the stubs' own, at first without a prefix template.
        self.wine_root = os.path.join(self.scratch, "wine-root")
        os.makedirs(self.wine_root)
        with open(os.path.join(self.wine_root, ".torvanel-wine-version"), "w") as version:
            version.write("10.0\n")
        self.environment = {**os.environ, "STUB_LOG": self.log,
                            "PATH": bin_dir + os.pathsep + os.environ["PATH"],
                            "TORVANEL_WINE_ROOT": self.wine_root}
        for name in ("TORVANEL_X86_32_MACHINE", "TORVANEL_SLOWDOWN"):
            self.environment.pop(name, None)
        self.environment["TORVANEL_VIRTUAL_DISPLAY"] = " ".join(map(str, DISPLAYS))

    def calls(self):
        with open(self.log) as file:
            return file.read().splitlines()


class WineSessionRun(StubbedSession):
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
                if os.path.exists(self.log):
                    os.remove(self.log)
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
        taken = TAKEN[0]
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

    # The face the program's scalable fonts ask for, and Wine's stand-in.
    FONT_SUBSTITUTE = "FontSubstitutes /v Microsoft Sans Serif /d Tahoma /f"

    def test_every_prefix_it_makes_gets_the_font_substitute(self):
        """A desktop run draws in the same face as a virtual screen's: the
        substitute goes into the new prefix before the command starts."""
        ways = (("a session of its own", (), "run", {}),
                ("--desktop", ("--desktop",), "desktop", {"DISPLAY": ":7"}))
        substitutes = {}
        for way, options, name, variables in ways:
            with self.subTest(way=way):
                if os.path.exists(self.log):
                    os.remove(self.log)
                result = self.run_session(*options, self.tree, name,
                                          command=COMMAND + ["0"], **variables)
                self.assertEqual(result.returncode, 0, result.stderr)
                # What each call asked of Wine, without its prefix and display.
                asked = [c.split(" ", 3)[3] if c.startswith("wine ") else c
                         for c in self.calls()]
                made = asked.index("wineboot -i")
                command_at = next(i for i, c in enumerate(asked)
                                  if c.startswith("command "))
                substituted = [i for i, c in enumerate(asked)
                               if c.startswith("reg add ") and
                               c.endswith(self.FONT_SUBSTITUTE)]
                self.assertTrue(substituted, asked)
                self.assertTrue(made < substituted[0] < command_at, asked)
                substitutes[way] = asked[substituted[0]]
        self.assertEqual(len(set(substitutes.values())), 1, substitutes)

    def test_a_session_prefix_names_a_debugger_that_cannot_start(self):
        """Wine starts winedbg on a crashing program unless the prefix names
        another debugger: an empty one, once, in new and older prefixes."""
        prefix = os.path.join(self.tree, "wine", "run")
        cases = [
            # the prefix's registry before, whether the setting is made
            ("new", None, True),
            ("older, naming winedbg", '"Debugger"="winedbg --auto %ld %ld"\n', True),
            ("set in the 64-bit view alone", '"Auto"="1"\n"Debugger"=""\n', True),
            ("set in both views",
             '"Debugger"=""\n"Auto"="1"\n"Debugger"=""\n', False),
        ]
        for prefix_is, registry_text, made in cases:
            with self.subTest(prefix=prefix_is):
                shutil.rmtree(prefix, ignore_errors=True)
                if registry_text is not None:
                    write_registry(prefix, registry_text)
                if os.path.exists(self.log):
                    os.remove(self.log)
                result = self.run_session(self.tree, "run", command=COMMAND + ["0"])
                self.assertEqual(result.returncode, 0, result.stderr)
                asked = [c.split(" ", 3)[3] if c.startswith("wine ") else c
                         for c in self.calls()]
                command_at = next(i for i, c in enumerate(asked)
                                  if c.startswith("command "))
                named = [i for i, c in enumerate(asked) if c in self.NO_DEBUGGER]
                self.assertEqual(sorted(asked[i] for i in named),
                                 sorted(self.NO_DEBUGGER) if made else [], asked)
                if made:
                    self.assertLess(named[0], command_at, asked)

    def test_a_prefix_not_whole_is_a_copy_of_a_current_template(self):
        """A new prefix, or one with a registry file a stopped run left
        empty (which Wine would never write again), is a copy of the template
        made with the Wine installed now; else wineboot makes it, the empty
        file made anew. A whole prefix is kept."""
        template = self.wine_root + ".prefix"
        os.makedirs(os.path.join(template, "drive_c"))
        write_registry(template, "the template's\n")
        prefix = os.path.join(self.tree, "wine", "run")
        cases = [  # the template made with, the prefix's user.reg before
                   # (None: no prefix), then its system.reg and who made it
            ("10.0\n", None, "the template's", "copied"),
            ("9.22\n", None, "WINE REGISTRY Version 2", "wineboot"),
            ("10.0\n", "", "the template's", "copied"),
            ("9.22\n", "", "its own", "wineboot"),
            ("10.0\n", "[Software\\Wine]\n", "its own", "kept"),
        ]
        for made_with, user_before, system_after, maker in cases:
            with self.subTest(made_with=made_with, user_before=user_before):
                write(template + ".wine-version", made_with)
                shutil.rmtree(prefix, ignore_errors=True)
                if user_before is not None:
                    write_registry(prefix, "its own\n", user_before)
                if os.path.exists(self.log):
                    os.remove(self.log)
                result = self.run_session(self.tree, "run", command=COMMAND + ["0"])
                self.assertEqual(result.returncode, 0, result.stderr)
                made = any(c.endswith(" wineboot -i") for c in self.calls())
                self.assertEqual(made, maker == "wineboot", self.calls())
                with open(os.path.join(prefix, "system.reg")) as registry:
                    self.assertEqual(registry.read().strip(), system_after)
                self.assertGreater(os.path.getsize(os.path.join(prefix, "user.reg")), 0)
                self.assertFalse(os.path.exists(prefix + ".partial"))

    def test_the_template_is_stamped_only_once_whole_and_made_once(self):
        """`template` makes the prefix that new ones copy; its stamp (the
        Wine it was made with) comes last, so that a make that failed is made
        again by the next run, and one that succeeded is not."""
        template = self.wine_root + ".prefix"
        stamp = template + ".wine-version"

        def make(**variables):
            if os.path.exists(self.log):
                os.remove(self.log)
            return subprocess.run([self.session, "template"], capture_output=True,
                                  text=True, timeout=60,
                                  env={**self.environment, **variables})

        failed = make(STUB_WINEBOOT_FAILS="1")
        self.assertNotEqual(failed.returncode, 0, failed.stdout)
        self.assertFalse(os.path.exists(stamp), "stamped, though not made")
        self.assertFalse(os.path.exists(template), "a template that was not made")
        made = make()
        self.assertEqual(made.returncode, 0, made.stderr)
        self.assertTrue(os.path.exists(os.path.join(template, "system.reg")))
        with open(stamp) as made_with:
            self.assertEqual(made_with.read(), "10.0\n")
        asked = [c.split(" ", 3)[3] for c in self.calls() if c.startswith("wine ")]
        self.assertIn("wineboot -i", asked)
        self.assertFalse([c for c in asked if "Managed" in c],
                         "a virtual screen's setting in the template")
        kept = make()
        self.assertEqual(kept.returncode, 0, kept.stderr)
        self.assertIn("is current", kept.stdout)
        self.assertFalse(os.path.exists(self.log), "made again though current")

    # Both views: a 32-bit program reads Wow6432Node's.
    NO_DEBUGGER = [
        f"reg add HKLM\\Software\\{view}Microsoft\\Windows NT\\CurrentVersion\\AeDebug"
        " /v Debugger /d  /f" for view in ("", "Wow6432Node\\")]


class FixtureSession(StubbedSession):
    """start, join and stop, as ctest's fixture and its tests call them."""

    def setUp(self):
        super().setUp()
        self.prefix = os.path.join(self.tree, "wine", "tests")
        self.record = self.prefix + ".screen"
        self.addCleanup(self.fixture, "stop")

    def fixture(self, *arguments, **variables):
        return subprocess.run([self.session, *arguments],
                              env={**self.environment, "WINEPREFIX": self.prefix,
                                   **variables},
                              capture_output=True, text=True, timeout=60)

    def start(self, numbers, **variables):
        started = self.fixture("start", TORVANEL_VIRTUAL_DISPLAY=numbers, **variables)
        self.assertEqual(started.returncode, 0, started.stderr)
        joined = self.fixture("join", "sh", "-c", 'echo "$DISPLAY"', DISPLAY=":7")
        self.assertEqual(joined.returncode, 0, joined.stderr)
        return joined.stdout.strip()

    def test_start_records_a_free_display_join_finds_it_stop_removes_it(self):
        taken, free = DISPLAYS[0], DISPLAYS[1]
        lock = f"/tmp/.X{taken}-lock"
        with open(lock, "x"):
            pass
        self.addCleanup(os.remove, lock)
        # The caller's own display is no choice: the tests would share it.
        display = self.start(f"{taken} {free}", DISPLAY=":7")
        self.assertEqual(display, f":{free}")
        with open(self.record) as record:
            self.assertEqual(record.read().split()[0], display)
        calls = self.calls()
        self.assertIn(f"Xvfb {display}", calls)
        self.assertTrue(all(f"wine {self.prefix} {display} " in c + " "
                            for c in calls if c.startswith("wine ")), calls)

        stopped = self.fixture("stop")
        self.assertEqual(stopped.returncode, 0, stopped.stderr)
        self.assertFalse(os.path.exists(self.record))
        self.assertIn("Xvfb ended", self.calls())
        self.assertNotEqual(self.fixture("join", "true").returncode, 0)

    def test_leaves_a_display_taken_at_once_to_the_other_server(self):
        first = DISPLAYS[2]
        self.addCleanup(os.remove, f"/tmp/.X{first}-lock")
        display = self.start(f"{first} {first + 1}", STUB_TAKEN_AT_ONCE=f":{first}")
        self.assertEqual(display, f":{first + 1}")
        self.assertEqual([c for c in self.calls() if c.startswith("Xvfb")],
                         [f"Xvfb :{first}", f"Xvfb :{first + 1}"])

    def test_start_hold_returns_once_the_holder_holds_the_desktop(self):
        holder = os.path.join(self.scratch, "desktop-stand-in")
        shutil.copy(os.path.join(STUBS, "desktop-stand-in"), holder)
        announced = holder + ".announced"
        cases = [
            # how the holder behaves, whether start succeeds
            ("late", True),
            ("never", False),
            ("almost", False),
        ]
        for behaviour, held in cases:
            with self.subTest(holder=behaviour):
                if os.path.exists(announced):
                    os.remove(announced)
                began = time.monotonic()
                started = self.fixture("start", "--hold", holder, STAND_IN=behaviour,
                                       TORVANEL_HOLD_SECONDS="3",
                                       TORVANEL_VIRTUAL_DISPLAY=str(DISPLAYS[3]))
                took = time.monotonic() - began
                self.fixture("stop")
                if held:
                    self.assertEqual(started.returncode, 0, started.stderr)
                    self.assertTrue(os.path.exists(announced),
                                    f"start returned after {took:.1f} s, "
                                    "before the holder said it held the desktop")
                else:
                    self.assertEqual(started.returncode, 1, started.stderr)
                    self.assertIn("no desktop held by desktop-stand-in within 3 s",
                                  started.stderr)
                    # The holder, waiting still, among the session's processes:
                    # their times and their threads' states.
                    self.assertRegex(started.stderr, re.compile(
                        r"the session's processes then:\n(  .*\n)*"
                        r"  \d+ sleep 10 \(\d+\.\d s\): sleep\[S \w+\]$", re.M))
                    self.assertGreaterEqual(took, 3)

    def test_the_session_ends_with_the_process_that_started_it(self):
        """As ctest's interrupted or killed run ends: a Ctrl+C or a SIGTERM
        signals its whole process group, and no cleanup fixture runs. The
        watcher, in a group of its own, outlives the group's signal."""
        started = os.path.join(self.scratch, "started")
        for number in (signal.SIGINT, signal.SIGTERM):
            with self.subTest(signal=number.name):
                for leftover in (started, self.log):
                    if os.path.exists(leftover):
                        os.remove(leftover)
                caller = subprocess.Popen(
                    ["sh", "-c", '"$0" start && : >"$1" && exec sleep 60', self.session,
                     started],
                    env={**self.environment, "WINEPREFIX": self.prefix,
                         "TORVANEL_VIRTUAL_DISPLAY": str(DISPLAYS[4])},
                    start_new_session=True, stdout=subprocess.DEVNULL,
                    stderr=subprocess.DEVNULL)
                try:
                    deadline = time.monotonic() + 30
                    while not os.path.exists(started):
                        self.assertIsNone(caller.poll(), "start failed")
                        self.assertLess(time.monotonic(), deadline,
                                        "the session never started")
                        time.sleep(0.1)
                    os.killpg(caller.pid, number)
                    caller.wait(timeout=30)
                finally:
                    if caller.poll() is None:
                        os.killpg(caller.pid, signal.SIGKILL)
                        caller.wait()
                deadline = time.monotonic() + 10
                while os.path.exists(self.record) or "Xvfb ended" not in self.calls():
                    self.assertLess(time.monotonic(), deadline,
                                    f"the session outlived its caller: {self.calls()}")
                    time.sleep(0.1)
                self.assertTrue(any(c.endswith(" --server -k") for c in self.calls()),
                                self.calls())

    def test_stop_ends_the_watcher(self):
        """Else the watcher would stop the session again once the caller that
        started it ends: a later session of the same prefix, by then."""
        self.start(str(DISPLAYS[5]))
        with open(self.prefix + ".watcher") as record:
            watcher = int(record.read())
        self.assertEqual(os.getpgid(watcher), watcher,
                         "the watcher shares a process group with its caller")
        stopped = self.fixture("stop")
        self.assertEqual(stopped.returncode, 0, stopped.stderr)
        deadline = time.monotonic() + 10
        while running(watcher):
            self.assertLess(time.monotonic(), deadline, "the watcher outlived stop")
            time.sleep(0.1)


class SideBySide(unittest.TestCase):
    """Two runs of these tests at once, as from two clones or two build trees
    on one machine, pass alike: none takes a display or lock file of the
    other's."""

    def test_two_runs_at_once_both_pass(self):
        names = [name for name, value in globals().items()
                 if isinstance(value, type) and issubclass(value, StubbedSession)
                 and value is not StubbedSession]
        command = [sys.executable, os.path.abspath(__file__), ARGUMENTS.project, *names]
        runs = [subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                 stderr=subprocess.STDOUT, text=True) for _ in range(2)]
        for run in runs:
            output, _ = run.communicate(timeout=120)
            self.assertEqual(run.returncode, 0, output)


if __name__ == "__main__":
    run_tests.main(__doc__, ARGUMENTS, project="the project's folder")
