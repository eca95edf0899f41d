"""Drives the real Torvanel.exe under Wine, the one harness that does: starts
it as a user would, works it with real mouse and keyboard events (xdotool on
the X screen $DISPLAY) and looks at it from outside with torvanel-probe, as a
screen reader would. The screen itself (keys, clicks, pixels, pictures) is
screen.py's, waiting polling.py's. What the program is held to (its design,
texts and cases) is in design.py.

A Session holds what a run shares: the programs, the probe's process and
the settings to put back. The Wine prefix comes from $WINEPREFIX; a
persistent wineserver must already run in it (the ctest fixture "wine", or
scripts/wine-session start).

Run as a program it takes a picture of the window, for scripts/screenshot:

    driver.py screenshot TORVANEL_EXE PROBE_EXE RUNNER --output FILE
              [--dpi DPI] [--at-start]
"""

import argparse
import contextlib
import json
import os
import select
import subprocess
import sys
import tempfile
import time

from design import CAPTION, DESIGN, FIELDS, TYPICAL
from polling import TIMEOUT, ProbeError, patience, poll
from screen import center, screenshot, x_focus, x_root_window, xdotool


# Windows' defaults, with a margin: SM_CXDOUBLECLK / 2 and GetDoubleClickTime.
DOUBLE_CLICK_DISTANCE = 4
DOUBLE_CLICK_TIME = 0.6

WS_TABSTOP = 0x00010000
WS_MAXIMIZEBOX = 0x00010000
WS_MINIMIZEBOX = 0x00020000
WS_THICKFRAME = 0x00040000
WS_SYSMENU = 0x00080000
WS_CAPTION = 0x00C00000
GUI_INMENUMODE = 0x4
BS_TYPEMASK = 0xF
BS_DEFPUSHBUTTON = 0x1


# ---------------------------------------------------------------------------
# Processes and the form's windows


def run_quietly(command, timeout=patience(60)):
    """Runs a command; its output goes through files, never pipes, because a
    Wine process may leave services behind that would hold a pipe open."""
    with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
        result = subprocess.run(command, stdin=subprocess.DEVNULL, stdout=out,
                                stderr=err, timeout=timeout)
        out.seek(0)
        err.seek(0)
        return (result.returncode, out.read().decode("utf-8", "replace"),
                err.read().decode("utf-8", "replace"))


def descendants(node):
    for child in node["children"]:
        yield child
        yield from descendants(child)


def name_controls(form):
    """Names the windows of the form after the layout file: in each parent,
    the windows of each class in the order of their places (top, then left)
    take the names of the layout's components of that class there, in the
    same order. Only the order counts here; the places are checked apart."""
    named = {"Form": form}
    pending = ["Form"]
    while pending:
        parent = pending.pop(0)
        designed = DESIGN.children(parent)
        for window_class in dict.fromkeys(c.window_class for c in designed):
            rows = sorted((c for c in designed if c.window_class == window_class),
                          key=lambda c: (c.top, c.left))
            windows = sorted((w for w in named[parent]["children"]
                              if w["class"] == window_class),
                             key=lambda w: (w["rect"]["y"], w["rect"]["x"]))
            if len(windows) != len(rows):
                raise AssertionError(
                    f"{parent} holds {len(windows)} windows of class "
                    f"{window_class}, not {len(rows)}: "
                    f"{[w['text'] for w in windows]}")
            for row, window in zip(rows, windows):
                named[row.name] = window
                pending.append(row.name)
    return named


# ---------------------------------------------------------------------------
# The probe, the program and the session


class Probe:
    """One torvanel-probe for all the questions ("serve": a command a line,
    an answer a line), so that asking costs no Windows process start."""

    def __init__(self, runner, probe_exe):
        self.errors = tempfile.TemporaryFile()
        # Pipes are safe here: answers are read line by line, never to the
        # end of the stream, which Wine's services might hold open.
        self.process = subprocess.Popen(
            [runner, probe_exe, "serve"], stdin=subprocess.PIPE,
            stdout=subprocess.PIPE, stderr=self.errors)

    def ask(self, *words, timeout=patience(30)):
        command = " ".join(words)
        try:
            self.process.stdin.write(("\t".join(words) + "\n").encode())
            self.process.stdin.flush()
        except BrokenPipeError:
            raise ProbeError(f"torvanel-probe ended: {self.stderr()}") from None
        ready, _, _ = select.select([self.process.stdout], [], [], timeout)
        if not ready:
            raise ProbeError(f"torvanel-probe {command}: no answer in "
                             f"{timeout} s")
        line = self.process.stdout.readline()
        if not line:
            raise ProbeError(f"torvanel-probe ended: {self.stderr()}")
        answer = json.loads(line)
        if isinstance(answer, dict) and "error" in answer:
            raise ProbeError(f"torvanel-probe {command}: {answer['error']}")
        return answer

    def stderr(self):
        self.errors.seek(0)
        return self.errors.read().decode("utf-8", "replace").strip()

    def close(self):
        self.process.stdin.close()
        try:
            self.process.wait(patience(10))
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        self.process.stdout.close()
        self.errors.close()


class Torvanel:
    """One run of the program, started as a user starts it; stop() ends it."""

    def __init__(self, session, exe):
        self.session = session
        self.last_click = None
        session.apply_screen_dpi()
        self.process = subprocess.Popen(
            [session.runner, exe], stdin=subprocess.DEVNULL,
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            tree = poll(lambda: self.alive() and self.probe("tree"),
                        lambda value: value["window"]["visible"],
                        f'the window "{CAPTION}"')
            # Where the controls are does not change while it runs.
            self.named = name_controls(tree["window"])
            self.names = {node["hwnd"]: name
                          for name, node in self.named.items()}
            self.wait_keyboard()
        except BaseException:
            self.stop()
            raise

    def probe(self, *words):
        return self.session.probe(*words)

    def alive(self):
        if self.process.poll() is not None:
            raise AssertionError(
                f"Torvanel exited with {self.process.returncode}")
        return True

    def stop(self):
        if self.process.poll() is None:
            with contextlib.suppress(ProbeError):
                self.probe("close")
            try:
                self.process.wait(patience(5))
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()

    def wait_exit(self):
        try:
            return self.process.wait(TIMEOUT)
        except subprocess.TimeoutExpired:
            raise AssertionError(f"Torvanel still runs {TIMEOUT:g} s after "
                                 "being closed") from None

    # What the probe sees.

    def tree(self):
        return self.probe("tree")

    def controls(self):
        """The windows of the form as they are now, by name."""
        nodes = {node["hwnd"]: node
                 for node in descendants({"children": [self.tree()["window"]]})}
        return {name: nodes[node["hwnd"]] for name, node in self.named.items()}

    def text(self, name):
        return self.controls()[name]["text"]

    def focus_name(self):
        """The name of the focused control, or a description of the window
        that has the focus when it is none of ours."""
        focus = self.probe("focus")["focus"]
        if focus is None:
            return None
        return self.names.get(focus["hwnd"],
                              f'{focus["class"]} "{focus["text"]}"')

    def box(self):
        return self.probe("box")

    # Waiting for the program.

    def wait_focus(self, name):
        poll(self.focus_name, lambda focus: focus == name,
             f"the focus on {name}")

    def wait_text(self, name, text):
        poll(lambda: self.text(name), lambda value: value == text,
             f'{name} to read "{text}"')

    def wait_result(self, text):
        try:
            self.wait_text("ResultLabel", text)
        except AssertionError as error:
            raise AssertionError(f"{error}; message box: {self.box()}") from None

    def wait_box(self):
        box = poll(self.box, lambda value: value is not None, "a message box")
        poll(lambda: self.probe("focus")["active"],
             lambda active: active and active["hwnd"] == box["hwnd"],
             "the message box to become active")
        return box

    def wait_no_box(self):
        poll(self.box, lambda value: value is None, "the message box to close")

    @contextlib.contextmanager
    def no_box_left_after_failure(self):
        """Closes a box that a failed check left open, so that the next case
        starts from the main window."""
        try:
            yield
        except BaseException:
            with contextlib.suppress(AssertionError, ProbeError):
                if self.box() is not None:
                    self.key("Return")
                    self.wait_no_box()
            raise

    def wait_keyboard(self):
        """Keys go where the X server sends them: to one of our windows."""
        poll(x_focus, lambda focus: focus.endswith(f" of process {self.process.pid}"),
             f"the X keyboard focus on a window of Torvanel (process {self.process.pid})")

    def button_is_default(self):
        style = self.controls()["CalcButton"]["style"]
        return style & BS_TYPEMASK == BS_DEFPUSHBUTTON

    # A user's hands. Wine takes X events in order: a click lands before
    # the keys pressed after it.

    def click(self, name):
        x, y = center(self.named[name]["rect"])
        # A second click near the first one, soon after it, is a double
        # click, which moves no focus; a user would not mean one here.
        if self.last_click:
            last_x, last_y, last_time = self.last_click
            if abs(x - last_x) <= DOUBLE_CLICK_DISTANCE and \
                    abs(y - last_y) <= DOUBLE_CLICK_DISTANCE:
                time.sleep(max(0, last_time + DOUBLE_CLICK_TIME -
                               time.monotonic()))
        xdotool("mousemove", str(x), str(y), "click", "1")
        self.last_click = (x, y, time.monotonic())

    def right_click(self, name):
        x, y = center(self.named[name]["rect"])
        xdotool("mousemove", str(x), str(y), "click", "3")
        self.last_click = None

    def wait_menu(self):
        # Another process cannot read a menu's items under Wine; the
        # in-process test reads them.
        poll(lambda: self.probe("focus")["flags"],
             lambda flags: flags & GUI_INMENUMODE, "a menu to open")

    def wait_menu_closed(self):
        """Waits for the menu to close and for the handler that showed it
        to return, with whatever it did after (a chosen item's work): only
        then does the window answer a question."""
        poll(lambda: self.probe("focus")["flags"],
             lambda flags: not flags & GUI_INMENUMODE, "the menu to close")
        self.tree()

    def key(self, *keys):
        self.wait_keyboard()
        xdotool("key", *keys)

    def type(self, text):
        self.wait_keyboard()
        xdotool("type", "--", text)

    def click_title_bar(self):
        form = self.named["Form"]
        x, _ = center(form["rect"])
        y = (form["rect"]["y"] + form["client"]["y"]) // 2
        xdotool("mousemove", str(x), str(y), "click", "1")
        self.last_click = None

    def switch_away(self):
        """Alt+Tab to another program. A window manager does it by moving the
        X keyboard focus; the virtual screen has none, so the focus goes to
        the root window (click_title_bar brings the window back)."""
        xdotool("windowfocus", x_root_window())
        poll(lambda: self.probe("focus")["active"],
             lambda active: active is None, "the window to be inactive")

    def retype(self, name, text, expect=None):
        """Clicks a field, selects and deletes all of it with the keys, and
        types `text`."""
        self.click(name)
        self.key("End", "shift+Home", "BackSpace")
        if text:
            self.type(text)
        self.wait_text(name, text if expect is None else expect)

    def type_sightings(self, values):
        """Types the six values from wherever the focus is, with Tab after
        each, as a person fills the form in from the first field; the focus
        ends on Calculate."""
        for value in values:
            self.type(value)
            self.key("Tab")

    def set_fields(self, values):
        """Puts texts into the six fields directly, for input whose typing
        is not what a test is about (or that cannot be typed)."""
        pairs = [word for pair in enumerate(values) for word in map(str, pair)]
        texts = self.probe("set-text", *pairs)["set"]
        if texts != list(values):
            raise AssertionError(f"the fields hold {texts}, not {list(values)}")

    def calculate(self, values, result):
        """Puts the sightings into the fields, clicks Calculate and waits
        for the point."""
        self.set_fields(values)
        self.click("CalcButton")
        self.wait_result(result)

    def type_and_calculate(self, values, result):
        """The typical use by hand: clicks each field in turn, types its
        value over what it held, clicks Calculate and waits for the point."""
        for name, value in zip(FIELDS, values):
            self.retype(name, value)
        self.click("CalcButton")
        self.wait_result(result)


class Session:
    """What a run of tests shares: Torvanel.exe, torvanel-probe.exe and the
    runner (scripts/wine-run) that runs both, one probe process for all the
    questions, and the decimal separator to put back at the end. Opening it
    closes a Torvanel that an interrupted run left on the screen."""

    DESKTOP_KEY = r"HKCU\Control Panel\Desktop"

    def __init__(self, exe, probe_exe, runner):
        for variable in ("WINEPREFIX", "DISPLAY"):
            if not os.environ.get(variable):
                raise SystemExit(f"${variable} is not set: the driver needs a "
                                 "Wine prefix and an X screen")
        self.exe, self.probe_exe, self.runner = exe, probe_exe, runner
        self._probe = Probe(runner, probe_exe)
        # A window left over from an interrupted run would be taken for ours.
        if self.window_exists():
            self.probe("close")
            poll(self.window_exists, lambda exists: not exists,
                 "an earlier Torvanel to close")
        self.original_separator = self.separator()
        # The screen's dpi: the one programs get now and the one the next
        # program wants, None for Wine's own (96, no LogPixels). Read, not
        # assumed: a run stopped half-way through a change leaves its dpi
        # in the prefix.
        self._dpi = self.screen_dpi_now()
        self._wanted_dpi = None

    def close(self):
        """Puts the decimal separator and the screen's dpi back and ends the
        probe."""
        try:
            if self.separator() != self.original_separator:
                self.probe("set-separator", self.original_separator)
            self._wanted_dpi = None
            self.apply_screen_dpi()
        finally:
            self._probe.close()

    def probe(self, *words):
        return self._probe.ask(*words)

    def start(self, test, exe=None):
        """Starts the program (Torvanel.exe, or a copy of it at `exe`) for a
        test, which stops it when it ends."""
        program = Torvanel(self, exe or self.exe)
        test.addCleanup(program.stop)
        return program

    def window_exists(self):
        try:
            self.probe("tree")
            return True
        except ProbeError as error:
            if "no window" in str(error):
                return False
            raise

    def clipboard(self, text=None):
        """The clipboard's text (None for none), after putting `text` there
        if given."""
        return self.probe("clipboard", *([text] if text else []))["clipboard"]

    # Settings changed for a while.

    def separator(self):
        return self.probe("get-separator")["separator"]

    @contextlib.contextmanager
    def decimal_separator(self, value):
        original = self.separator()
        try:
            actual = self.probe("set-separator", value)["separator"]
            if actual != value:
                raise AssertionError(f'set the decimal separator to "{value}", '
                                     f'got "{actual}"')
            yield
        finally:
            self.probe("set-separator", original)

    def reg(self, *args):
        return run_quietly([self.runner, "reg", *args])

    def restart_wine(self):
        """Starts the prefix's Wine server and services anew, and the probe
        with them: Wine reads the screen's dpi only when its server starts."""
        self._probe.close()
        # The session's script, beside the runner, starts what holds its
        # desktop again too.
        session = os.path.join(os.path.dirname(self.runner), "wine-session")
        code, _, err = run_quietly([session, "restart"], timeout=patience(300))
        if code != 0:
            raise AssertionError(f"wine-session restart failed: {err}")
        self._probe = Probe(self.runner, self.probe_exe)

    # Wine reads the screen's dpi only when its server starts, so each change
    # of it restarts the session, which takes tens of seconds inside the
    # emulated PC. A dpi asked for therefore stays until a program is started
    # that wants another: a run of dpis in turn costs one restart each, not
    # two, and Wine's own comes back before the next program at 96 dpi, or
    # when the session closes.

    @contextlib.contextmanager
    def screen_dpi(self, dpi):
        """The screen at `dpi` for the programs started meanwhile; 96 is
        Wine's own."""
        self._wanted_dpi = None if dpi == 96 else dpi
        self.apply_screen_dpi()
        try:
            yield
        finally:
            self._wanted_dpi = None

    def screen_dpi_now(self):
        """The dpi programs get now, None for Wine's own."""
        dpi = self.probe("dpi")["dpi"]
        return None if dpi == 96 else dpi

    def apply_screen_dpi(self):
        """Sets Wine's dpi to the one wanted now, in the user's desktop
        settings (LogPixels, none for Wine's own), if programs do not get
        that already."""
        if self._wanted_dpi == self._dpi:
            return
        if self._wanted_dpi:
            code, _, err = self.reg("add", self.DESKTOP_KEY, "/v", "LogPixels",
                                    "/t", "REG_DWORD", "/d", str(self._wanted_dpi),
                                    "/f")
            if code != 0:
                raise AssertionError(f"reg add LogPixels failed: {err}")
        else:
            self.reg("delete", self.DESKTOP_KEY, "/v", "LogPixels", "/f")
        self.restart_wine()
        self._dpi = self._wanted_dpi


class ModuleSession:
    """A test module's one Session, opened before its first test and closed
    after its last, for the programs its arguments name (run_tests.main
    parses them before either):

        ARGUMENTS = argparse.Namespace()
        SESSION = driver.ModuleSession(ARGUMENTS)
        setUpModule, tearDownModule = SESSION.open, SESSION.close
        ...
        run_tests.main(__doc__, ARGUMENTS, torvanel=..., probe=..., runner=...)

    A module that starts its own copy of the program names no torvanel.
    Between the two it stands for the Session itself."""

    def __init__(self, arguments):
        self.arguments = arguments
        self.session = None

    def open(self):
        self.session = Session(getattr(self.arguments, "torvanel", None),
                               self.arguments.probe, self.arguments.runner)

    def close(self):
        self.session.close()

    def __getattr__(self, name):
        return getattr(self.session, name)


# ---------------------------------------------------------------------------
# As a program: the window's picture


def take_screenshot(session, dpi, output, at_start):
    """The window at `dpi` as it starts or, unless `at_start`, after the
    typical sightings were typed in and calculated."""
    with session.screen_dpi(dpi):
        program = Torvanel(session, session.exe)
        try:
            if not at_start:
                program.type_and_calculate(*TYPICAL)
            screenshot(program.tree()["window"]["rect"], output)
        finally:
            program.stop()


def main(arguments):
    parser = argparse.ArgumentParser(
        prog="driver.py",
        description="Drives Torvanel.exe under Wine from the command line.")
    commands = parser.add_subparsers(dest="command", required=True)
    shot = commands.add_parser(
        "screenshot", help="saves a picture of the window, after the typical "
        "calculation unless --at-start")
    for name in ("torvanel_exe", "probe_exe", "runner"):
        shot.add_argument(name)
    shot.add_argument("--output", required=True)
    shot.add_argument("--dpi", type=int, default=96)
    shot.add_argument("--at-start", action="store_true")
    options = parser.parse_args(arguments)

    session = Session(options.torvanel_exe, options.probe_exe, options.runner)
    try:
        take_screenshot(session, options.dpi, options.output, options.at_start)
    finally:
        session.close()
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
