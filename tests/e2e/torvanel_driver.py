"""Drives the real Torvanel.exe under Wine for the end-to-end and release
tests: starts it as a user would, works it with real mouse and keyboard
events (xdotool on the X screen $DISPLAY) and looks at it from outside with
torvanel-probe, as a screen reader would. Also holds the texts the program
shows and the screen's helpers (dpi, screenshots, ink).

Call configure() first, then start_session() (setUpModule) and end_session()
(tearDownModule). The Wine prefix comes from $WINEPREFIX; a persistent
wineserver must already run in it (the ctest fixture "wine" starts one).
"""

import contextlib
import json
import os
import re
import select
import shutil
import subprocess
import sys
import tempfile
import time
import unittest


# Set by configure(): the program under test, torvanel-probe.exe, and the
# test runner (scripts/wine-run) that runs both.
EXE = PROBE = RUNNER = None


def configure(exe, probe_exe, runner):
    global EXE, PROBE, RUNNER
    EXE, PROBE, RUNNER = exe, probe_exe, runner
    for variable in ("WINEPREFIX", "DISPLAY"):
        if not os.environ.get(variable):
            sys.exit(f"${variable} is not set: the tests need a Wine prefix "
                     "and an X screen")


CAPTION = "Torvanel by Pellixo"
TITLE = "Torvanel"
RESULT_PROMPT = "Результат:"
NOT_NUMBERS = "Введенные данные не являются числами!"
ZERO_ANGLE = "Пожалуйста, вводите углы отличные от нуля!"
EQUAL_SLOPES = "Прямые совпадают!"
INVALID_OP = "Invalid floating point operation."
OVERFLOW = "Floating point overflow."
ZERO_DIVIDE = "Floating point division by zero."

# Anything the program does at once should be visible well within this.
TIMEOUT = 10.0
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

FIELDS = ("EditX1", "EditZ1", "EditF1", "EditX2", "EditZ2", "EditF2")
TAB_ORDER = FIELDS + ("CalcButton",)


def read_layout():
    """The form as designed at 96 dpi, from the file that the in-process test
    reads too: (name, class, parent, left, top, width, height, text) a row,
    places relative to the parent's client area. A label sizes itself to its
    caption in its font, so only its place is the design's (the in-process
    tests hold its size to the text's extent)."""
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..",
                        "data", "main_form_layout.tsv")
    rows = []
    with open(path, encoding="utf-8") as file:
        for line in file:
            if line.startswith("#") or not line.strip():
                continue
            name, window_class, parent, *numbers, _tab_stop, text = \
                line.rstrip("\n").split("\t")
            rows.append((name, window_class, parent, *map(int, numbers), text))
    return tuple(rows)


LAYOUT = read_layout()

# Sightings (X1 Z1 F1 X2 Z2 F2) and the point they give.
TYPICAL = (("10", "20", "30", "40", "50", "60"), "x: -31 z: 91")
SYMMETRIC = (("0", "0", "-45", "10", "0", "45"), "x: 5 z: 5")
FAR = (("0", "0", "-45", "1000000", "0", "45"), "x: 500000 z: 500000")

# The result line's font: characters 19 pixels high at 96 dpi.
RESULT_FONT_HEIGHT = 19
# 100, 125, 150 and 200 per cent.
DPIS = (96, 120, 144, 192)


# ---------------------------------------------------------------------------
# Processes


def run_quietly(command, timeout=60):
    """Runs a command; its output goes through files, never pipes, because a
    Wine process may leave services behind that would hold a pipe open."""
    with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
        result = subprocess.run(command, stdin=subprocess.DEVNULL, stdout=out,
                                stderr=err, timeout=timeout)
        out.seek(0)
        err.seek(0)
        return (result.returncode, out.read().decode("utf-8", "replace"),
                err.read().decode("utf-8", "replace"))


class ProbeError(Exception):
    pass


class Probe:
    """One torvanel-probe for all the questions ("serve": a command a line,
    an answer a line), so that asking costs no Windows process start."""

    def __init__(self):
        self.errors = tempfile.TemporaryFile()
        # Pipes are safe here: answers are read line by line, never to the
        # end of the stream, which Wine's services might hold open.
        self.process = subprocess.Popen(
            [RUNNER, PROBE, "serve"], stdin=subprocess.PIPE,
            stdout=subprocess.PIPE, stderr=self.errors)

    def ask(self, *words, timeout=30):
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
            self.process.wait(10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        self.process.stdout.close()
        self.errors.close()


PROBE_SESSION = None


def probe(*words):
    return PROBE_SESSION.ask(*words)


def window_exists():
    try:
        probe("tree")
        return True
    except ProbeError as error:
        if "no window" in str(error):
            return False
        raise


def reg(*args):
    return run_quietly([RUNNER, "reg", *args])


def xdotool(*args):
    subprocess.run(["xdotool", *args], check=True, stdin=subprocess.DEVNULL,
                   stdout=subprocess.DEVNULL, timeout=30)


def x_focus_pid():
    """The process whose X window has the keyboard, or None. Wine hands a
    key to whichever window of that process has the focus."""
    result = subprocess.run(["xdotool", "getwindowfocus", "getwindowpid"],
                            stdin=subprocess.DEVNULL, capture_output=True,
                            text=True, timeout=30)
    try:
        return int(result.stdout)
    except ValueError:
        return None


def x_root_window():
    result = subprocess.run(["xdotool", "search", "--maxdepth", "0", ""],
                            stdin=subprocess.DEVNULL, capture_output=True,
                            text=True, timeout=30, check=True)
    return result.stdout.split()[0]


def poll(fetch, accept, what, timeout=TIMEOUT, interval=0.05):
    """Calls fetch until accept(value) holds; returns that value, or fails
    saying what was awaited and what was seen last."""
    deadline = time.monotonic() + timeout
    while True:
        try:
            value = fetch()
        except ProbeError as error:
            value = error
        if not isinstance(value, ProbeError) and accept(value):
            return value
        if time.monotonic() > deadline:
            raise AssertionError(f"timed out after {timeout:g} s waiting for "
                                 f"{what}; last seen: {value}")
        time.sleep(interval)


def scale(length, dpi):
    """A design length at dpi, as Windows' MulDiv rounds it."""
    return (2 * length * dpi + 96) // (2 * 96)


def center(rect):
    return rect["x"] + rect["w"] // 2, rect["y"] + rect["h"] // 2


def descendants(node):
    for child in node["children"]:
        yield child
        yield from descendants(child)


def name_controls(form):
    """Names the windows of the form by what they are and where they sit
    among their siblings, not by their geometry, which is checked apart."""
    def only(nodes, what):
        if len(nodes) != 1:
            raise AssertionError(f"expected one {what}, found {len(nodes)}: "
                                 f"{[(n['class'], n['text']) for n in nodes]}")
        return nodes[0]

    def of_class(parent, window_class):
        return [c for c in parent["children"] if c["class"] == window_class]

    named = {"Form": form}
    frames = of_class(form, "TGroupBox")
    for index, frame_name in enumerate(("GroupBox1", "GroupBox2")):
        row = next(r for r in LAYOUT if r[0] == frame_name)
        frame = only([f for f in frames if f["text"] == row[7]],
                     f'frame "{row[7]}"')
        named[frame_name] = frame
        by_top = lambda c: c["rect"]["y"]
        edits = sorted(of_class(frame, "TEdit"), key=by_top)
        labels = sorted(of_class(frame, "TLabel"), key=by_top)
        if len(edits) != 3 or len(labels) != 3:
            raise AssertionError(f"{frame_name} holds {len(edits)} entry "
                                 f"fields and {len(labels)} labels, not 3 and 3")
        for axis, edit in zip("XZF", edits):
            named[f"Edit{axis}{index + 1}"] = edit
        for number, label in enumerate(labels, start=3 * index + 1):
            named[f"Label{number}"] = label
    named["CalcButton"] = only(of_class(form, "TButton"), "button on the form")
    named["ResultLabel"] = only(of_class(form, "TLabel"), "label on the form")
    return named


class Torvanel:
    """One run of the program, started as a user starts it."""

    def __init__(self, test, exe=None):
        self.test = test
        self.last_click = None
        self.process = subprocess.Popen(
            [RUNNER, exe or EXE], stdin=subprocess.DEVNULL,
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        test.addCleanup(self.stop)
        tree = poll(lambda: self.alive() and probe("tree"),
                    lambda value: value["window"]["visible"],
                    f'the window "{CAPTION}"')
        # Where the controls are does not change while it runs.
        self.named = name_controls(tree["window"])
        self.names = {node["hwnd"]: name for name, node in self.named.items()}
        self.wait_keyboard()

    def alive(self):
        if self.process.poll() is not None:
            raise AssertionError(
                f"Torvanel exited with {self.process.returncode}")
        return True

    def stop(self):
        if self.process.poll() is None:
            with contextlib.suppress(ProbeError):
                probe("close")
            try:
                self.process.wait(5)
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
        return probe("tree")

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
        focus = probe("focus")["focus"]
        if focus is None:
            return None
        return self.names.get(focus["hwnd"],
                              f'{focus["class"]} "{focus["text"]}"')

    def box(self):
        return probe("box")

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
        poll(lambda: probe("focus")["active"],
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
        poll(x_focus_pid, lambda pid: pid == self.process.pid,
             "the X keyboard focus on a window of Torvanel")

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

    def switch_away_and_back(self):
        """Alt+Tab to another program and back. A window manager does it by
        moving the X keyboard focus; the virtual screen has none, so the
        focus goes to the root window, and a click on the title bar brings
        the window back."""
        xdotool("windowfocus", x_root_window())
        poll(lambda: probe("focus")["active"], lambda active: active is None,
             "the window to be inactive")
        self.test.assertFalse(self.button_is_default(),
                              "Calculate drawn as the default while the "
                              "window is inactive")
        self.click_title_bar()

    def retype(self, name, text, expect=None):
        """Clicks a field, selects and deletes all of it with the keys, and
        types `text`."""
        self.click(name)
        self.key("End", "shift+Home", "BackSpace")
        if text:
            self.type(text)
        self.wait_text(name, text if expect is None else expect)

    def set_fields(self, values):
        """Puts texts into the six fields directly, for input whose typing
        is not what a test is about (or that cannot be typed)."""
        pairs = [word for pair in enumerate(values) for word in map(str, pair)]
        texts = probe("set-text", *pairs)["set"]
        self.test.assertEqual(texts, list(values), "texts of the fields")

    def calculate(self, values, result):
        self.set_fields(values)
        self.click("CalcButton")
        self.wait_result(result)


# ---------------------------------------------------------------------------
# Settings the test changes for a while


def separator():
    return probe("get-separator")["separator"]


@contextlib.contextmanager
def decimal_separator(value):
    original = separator()
    try:
        actual = probe("set-separator", value)["separator"]
        if actual != value:
            raise AssertionError(f'set the decimal separator to "{value}", '
                                 f'got "{actual}"')
        yield
    finally:
        probe("set-separator", original)


DESKTOP_KEY = r"HKCU\Control Panel\Desktop"


def restart_wine():
    """Starts the prefix's Wine server and services anew, and the probe with
    them: Wine reads the screen's dpi only when its server starts."""
    global PROBE_SESSION
    PROBE_SESSION.close()
    for command in (["--server", "-k"], ["--server", "-p"], ["wineboot"]):
        run_quietly([RUNNER, *command])
    PROBE_SESSION = Probe()


@contextlib.contextmanager
def log_pixels(dpi):
    """Wine's screen dpi for programs started meanwhile, from the user's
    desktop settings."""
    code, out, _ = reg("query", DESKTOP_KEY, "/v", "LogPixels")
    original = out.split()[-1] if code == 0 else None
    try:
        code, _, err = reg("add", DESKTOP_KEY, "/v", "LogPixels", "/t",
                           "REG_DWORD", "/d", str(dpi), "/f")
        if code != 0:
            raise AssertionError(f"reg add LogPixels failed: {err}")
        restart_wine()
        yield
    finally:
        if original is None:
            reg("delete", DESKTOP_KEY, "/v", "LogPixels", "/f")
        else:
            reg("add", DESKTOP_KEY, "/v", "LogPixels", "/t", "REG_DWORD",
                "/d", str(int(original, 0)), "/f")
        restart_wine()


def grab(rect, file_format="png"):
    """The pixels of a part of the screen, as ImageMagick writes them."""
    geometry = f'{rect["w"]}x{rect["h"]}+{rect["x"]}+{rect["y"]}'
    return subprocess.run(
        ["import", "-window", "root", "-crop", geometry, "+repage", "-depth",
         "8", f"{file_format}:-"], check=True, stdin=subprocess.DEVNULL,
        capture_output=True, timeout=60).stdout


def pixels(rect):
    """(r, g, b) of each pixel of a part of the screen."""
    data = grab(rect, "ppm")
    # P6 <width> <height> <maxval> and one white space, then the samples.
    header = re.match(rb"P6\s+\d+\s+\d+\s+255\s", data)
    if not header:
        raise AssertionError(f"not an 8-bit PPM from import: {data[:40]!r}")
    samples = data[header.end():]
    return [tuple(samples[i:i + 3]) for i in range(0, len(samples), 3)]


def red_share(rect):
    """How much of a part of the screen is the red of a stop sign."""
    values = pixels(rect)
    red = sum(1 for r, g, b in values if r >= 160 and g <= 100 and b <= 100)
    return red / len(values)


def ink(rect):
    """Where text is drawn in a part of the screen: the box (left, top,
    right, bottom, the last two exclusive) of its dark pixels, relative to
    the part; None if there are none. Text is black on the button face, and
    the edges of smoothed glyphs are grey: a pixel counts from mid-grey."""
    values = pixels(rect)
    dark = [i for i, (r, g, b) in enumerate(values) if r + g + b < 3 * 128]
    if not dark:
        return None
    xs = [i % rect["w"] for i in dark]
    ys = [i // rect["w"] for i in dark]
    return min(xs), min(ys), max(xs) + 1, max(ys) + 1


def screenshot(rect, path):
    """Saves a part of the screen once it has stopped changing (text is set
    before it is painted)."""
    picture = poll(lambda: (grab(rect, "ppm"), grab(rect, "ppm")),
                   lambda pair: pair[0] == pair[1], "the screen to settle")[0]
    subprocess.run(["convert", "ppm:-", path], input=picture, check=True,
                   timeout=60)
    print(f"\nscreenshot: {os.path.abspath(path)}", file=sys.stderr)


ORIGINAL_SEPARATOR = None


def start_session():
    """Opens the probe's session and makes sure no earlier Torvanel is on the
    screen; keeps the decimal separator to put back at the end."""
    global PROBE_SESSION, ORIGINAL_SEPARATOR
    PROBE_SESSION = Probe()
    # A window left over from an interrupted run would be taken for ours.
    if window_exists():
        probe("close")
        poll(window_exists, lambda exists: not exists,
             "an earlier Torvanel to close")
    ORIGINAL_SEPARATOR = separator()


def end_session():
    """Puts the decimal separator back and closes the probe's session."""
    try:
        if ORIGINAL_SEPARATOR is not None and separator() != ORIGINAL_SEPARATOR:
            probe("set-separator", ORIGINAL_SEPARATOR)
    finally:
        PROBE_SESSION.close()
