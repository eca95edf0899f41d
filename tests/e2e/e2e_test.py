#!/usr/bin/env python3
"""End-to-end test of Torvanel.exe under Wine.

    e2e_test.py TORVANEL_EXE PROBE_EXE WINE_RUN [unittest options]

Starts the real program as a user would, works it with real mouse and
keyboard events (xdotool on the X screen $DISPLAY) and looks at it from
outside with torvanel-probe, as a screen reader would. WINE_RUN is
scripts/wine-run. The Wine prefix comes from $WINEPREFIX; a persistent
wineserver must already run in it (the ctest fixture "wine" starts one).

The test changes the user's decimal separator and Wine's LogPixels for a
while, and puts the original values back.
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

if __name__ == "__main__":
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    EXE, PROBE, WINE = sys.argv[1:4]
    for variable in ("WINEPREFIX", "DISPLAY"):
        if not os.environ.get(variable):
            sys.exit(f"e2e_test.py: ${variable} is not set")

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
ROLE_SYSTEM_TEXT = 42

FIELDS = ("EditX1", "EditZ1", "EditF1", "EditX2", "EditZ2", "EditF2")
TAB_ORDER = FIELDS + ("CalcButton",)

# The form as designed at 96 dpi, relative to the parent's client area.
# A label sizes itself to its caption in its font, so only its place is the
# design's (the in-process tests hold its size to the text's extent).
# name, class, parent, left, top, width, height, text
LAYOUT = (
    ("GroupBox1", "TGroupBox", "Form", 8, 8, 169, 105, "Первое око края"),
    ("Label1", "TLabel", "GroupBox1", 16, 32, 7, 13, "X"),
    ("Label2", "TLabel", "GroupBox1", 16, 56, 7, 13, "Z"),
    ("Label3", "TLabel", "GroupBox1", 16, 80, 6, 13, "F"),
    ("EditX1", "TEdit", "GroupBox1", 32, 24, 121, 21, "0"),
    ("EditZ1", "TEdit", "GroupBox1", 32, 48, 121, 21, "0"),
    ("EditF1", "TEdit", "GroupBox1", 32, 72, 121, 21, "0"),
    ("GroupBox2", "TGroupBox", "Form", 184, 8, 169, 105, "Второе око края"),
    ("Label4", "TLabel", "GroupBox2", 16, 32, 7, 13, "X"),
    ("Label5", "TLabel", "GroupBox2", 16, 56, 7, 13, "Z"),
    ("Label6", "TLabel", "GroupBox2", 16, 80, 6, 13, "F"),
    ("EditX2", "TEdit", "GroupBox2", 32, 24, 121, 21, "0"),
    ("EditZ2", "TEdit", "GroupBox2", 32, 48, 121, 21, "0"),
    ("EditF2", "TEdit", "GroupBox2", 32, 72, 121, 21, "0"),
    ("CalcButton", "TButton", "Form", 8, 120, 75, 25, "Посчитать"),
    ("ResultLabel", "TLabel", "Form", 96, 120, 98, 24, RESULT_PROMPT),
)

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
            [WINE, PROBE, "serve"], stdin=subprocess.PIPE,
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
    return run_quietly([WINE, "reg", *args])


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
            [WINE, exe or EXE], stdin=subprocess.DEVNULL,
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
        run_quietly([WINE, *command])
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


def setUpModule():
    global PROBE_SESSION, ORIGINAL_SEPARATOR
    PROBE_SESSION = Probe()
    # A window left over from an interrupted run would be taken for ours.
    if window_exists():
        probe("close")
        poll(window_exists, lambda exists: not exists,
             "an earlier Torvanel to close")
    ORIGINAL_SEPARATOR = separator()


def tearDownModule():
    try:
        if ORIGINAL_SEPARATOR is not None and separator() != ORIGINAL_SEPARATOR:
            probe("set-separator", ORIGINAL_SEPARATOR)
    finally:
        PROBE_SESSION.close()


# ---------------------------------------------------------------------------
# Tests


class WindowTest(unittest.TestCase):

    def check_layout(self, tree, dpi):
        form = tree["window"]
        named = name_controls(form)
        self.assertEqual((form["class"], form["text"]), ("TMainForm", CAPTION))
        self.assertEqual((form["client"]["w"], form["client"]["h"]),
                         (scale(362, dpi), scale(155, dpi)), "client size")
        self.assertTrue(form["visible"] and form["enabled"])

        style = form["style"]
        for bit, name, wanted in ((WS_CAPTION, "WS_CAPTION", True),
                                  (WS_SYSMENU, "WS_SYSMENU", True),
                                  (WS_MINIMIZEBOX, "WS_MINIMIZEBOX", True),
                                  (WS_MAXIMIZEBOX, "WS_MAXIMIZEBOX", False),
                                  (WS_THICKFRAME, "WS_THICKFRAME", False)):
            self.assertEqual(style & bit == bit, wanted,
                             f"form style {style:#x}: {name} should be "
                             f"{'set' if wanted else 'clear'}")

        screen, rect = tree["screen"], form["rect"]
        self.assertLessEqual(abs(rect["x"] - (screen["w"] - rect["w"]) / 2), 1,
                             f"window {rect} not centred across {screen}")
        self.assertLessEqual(abs(rect["y"] - (screen["h"] - rect["h"]) / 2), 1,
                             f"window {rect} not centred down {screen}")

        for name, window_class, parent, left, top, width, height, text in LAYOUT:
            with self.subTest(control=name, dpi=dpi):
                node = named[name]
                self.assertIn(node, named[parent]["children"])
                self.assertEqual((node["class"], node["text"]),
                                 (window_class, text))
                box = node["in_parent"]
                if window_class == "TLabel":
                    self.assertEqual((box["x"], box["y"]),
                                     (scale(left, dpi), scale(top, dpi)),
                                     "place in the parent's client area")
                else:
                    self.assertEqual(
                        (box["x"], box["y"], box["w"], box["h"]),
                        (scale(left, dpi), scale(top, dpi),
                         scale(width, dpi), scale(height, dpi)),
                        "place and size in the parent's client area")
                self.assertTrue(node["visible"] and node["enabled"],
                                "visible and enabled")
                self.assertEqual(bool(node["style"] & WS_TABSTOP),
                                 window_class in ("TEdit", "TButton"),
                                 f"WS_TABSTOP in style {node['style']:#x}")

        strangers = [(n["class"], n["text"]) for n in descendants(form)
                     if n not in named.values()]
        self.assertEqual(strangers, [], "windows that are not in the design")

    def check_result_line_drawn(self, program, dpi):
        """What the result line shows on the screen, as it starts and after
        a calculation, against its font's character height at dpi."""
        height = scale(RESULT_FONT_HEIGHT, dpi)
        rect = program.controls()["ResultLabel"]["rect"]
        drawn = ink(rect)
        self.assertIsNotNone(drawn, f'"{RESULT_PROMPT}" not drawn')
        left, top, right, bottom = drawn
        # From the top of the capitals to the foot of "р" and "у" is over
        # nine tenths of the character height; a font's internal leading
        # keeps the top row clear, and the colon ends short of the right
        # edge. A line cut by its own bounds shows ink at the cut.
        self.assertGreaterEqual(bottom - top, 0.85 * height,
                                f'"{RESULT_PROMPT}" drawn {bottom - top} '
                                f"pixels high in a line of {rect}, for "
                                f"characters {height} high")
        self.assertGreater(top, 0, f'"{RESULT_PROMPT}" cut at the top')
        self.assertLess(right, rect["w"], f'"{RESULT_PROMPT}" cut at the right')

        program.calculate(*TYPICAL)
        rect = program.controls()["ResultLabel"]["rect"]
        drawn = ink(rect)
        self.assertIsNotNone(drawn, f'"{TYPICAL[1]}" not drawn')
        # Figures of a sans serif face stand about 0.72 of its character
        # height (0.75 in MS Sans Serif's bitmaps); 0.68 allows a pixel's
        # rounding at 96 dpi and no smaller font.
        figures = drawn[3] - drawn[1]
        self.assertGreaterEqual(figures, 0.68 * height,
                                f'"{TYPICAL[1]}" drawn {figures} pixels high, '
                                f"for characters {height} high")

    def check_frame_captions_whole(self, program, dpi):
        """Each frame's caption, on the screen, with the face showing on both
        sides of it before the frame's edge goes on: a caption cut at the
        end of its advance widths runs straight into the edge."""
        for name in ("GroupBox1", "GroupBox2"):
            rect = dict(program.controls()[name]["rect"])
            # The caption's line, above the first field.
            rect["h"] = scale(16, dpi)
            values = pixels(rect)

            def columns(accept):
                return sorted({i % rect["w"] for i, (r, g, b)
                               in enumerate(values) if accept(r + g + b)})

            text = columns(lambda total: total < 3 * 128)
            self.assertTrue(text, f"{name}: no caption drawn")
            # The edge is grey and white; the face is lighter than its grey.
            marked = set(columns(lambda total: total < 3 * 200))
            left, right = text[0], text[-1] + 1
            for side, column in (("left", left - 1), ("right", right)):
                self.assertFalse(column in marked,
                                 f"{name} at {dpi} dpi: the edge touches "
                                 f"the caption's {side} end (ink {left}.."
                                 f"{right} of {rect['w']} columns)")

    def test_window_at_each_dpi(self):
        for dpi in DPIS:
            with self.subTest(dpi=dpi):
                # Wine starts anew for another dpi, and again after it.
                with log_pixels(dpi) if dpi != 96 else contextlib.nullcontext():
                    program = Torvanel(self)
                    self.check_layout(program.tree(), dpi)
                    self.check_frame_captions_whole(program, dpi)
                    self.check_result_line_drawn(program, dpi)
                    # To look at, after a calculation.
                    screenshot(program.tree()["window"]["rect"],
                               f"torvanel-{dpi}dpi.png")
                    program.stop()

    def test_focus_starts_on_first_field_and_tab_walks_the_form(self):
        program = Torvanel(self)
        program.wait_focus("EditX1")  # where it starts
        for name in TAB_ORDER[1:] + TAB_ORDER[:1]:
            program.key("Tab")
            program.wait_focus(name)
        program.key("shift+Tab")
        program.wait_focus("CalcButton")
        program.key("shift+Tab")
        program.wait_focus("EditF2")


class ScreenReaderTest(unittest.TestCase):
    """A field has no name of its own: screen readers name it after the
    static control just above it in z-order, which must be its label."""

    def fields(self, program):
        fields = probe("names")["fields"]
        self.assertEqual([field["hwnd"] for field in fields],
                         [program.named[name]["hwnd"] for name in FIELDS],
                         "the entry fields in reading order")
        return zip(FIELDS, fields)

    def test_each_field_has_its_label_just_above_it(self):
        program = Torvanel(self)
        for number, (name, field) in enumerate(self.fields(program), start=1):
            with self.subTest(field=name):
                above = field["previous"]
                self.assertIsNotNone(above, "no window above the field")
                self.assertEqual(above["hwnd"],
                                 program.named[f"Label{number}"]["hwnd"],
                                 f'the window above is {above["class"]} '
                                 f'"{above["text"]}", not the label')
                self.assertEqual((above["text"], above["static"]),
                                 (name[len("Edit")], True),
                                 "the label's text, and a static control")

    def test_oleacc_names_each_field_after_its_label(self):
        program = Torvanel(self)
        fields = list(self.fields(program))
        seen = [field["accessible"] for _, field in fields]
        # An oleacc that does not take the field for an edit (Wine's, 8 and
        # 10, takes only the class "Edit" for one) names it after its text.
        if not any(answer.get("role") == ROLE_SYSTEM_TEXT for answer in seen):
            self.skipTest(f"oleacc does not take the fields for edits: {seen}")
        for name, field in fields:
            with self.subTest(field=name):
                self.assertEqual(field["accessible"],
                                 {"role": ROLE_SYSTEM_TEXT,
                                  "name": name[len("Edit")]})


class TypingTest(unittest.TestCase):

    # What each field keeps of typed text: digits, "," and "-" only.
    FILTERED = (
        ("EditX1", "1.5a+ ", "15"),
        ("EditZ1", "-12,5", "-12,5"),
        ("EditF1", "3e-7", "3-7"),
        ("EditX2", "+4 E5", "45"),
        ("EditZ2", ",,--", ",,--"),
        ("EditF2", "9.9x", "99"),
    )

    def test_fields_keep_only_what_may_make_a_number(self):
        program = Torvanel(self)
        for name, typed, kept in self.FILTERED:
            with self.subTest(field=name, typed=typed):
                program.retype(name, typed, expect=kept)
        program.click("EditX1")
        program.key("End", "BackSpace")
        program.wait_text("EditX1", "1")
        program.key("BackSpace", "BackSpace", "7")
        program.wait_text("EditX1", "7")

    def test_enter_and_escape_in_a_field_press_nothing(self):
        # All fields are 0: pressing Calculate would bring up a box.
        program = Torvanel(self)
        program.click("EditF1")
        program.wait_focus("EditF1")
        program.key("End", "Return", "Escape")
        # Keys arrive in order: once the 7 is in, Return and Escape are done.
        program.type("7")
        poll(lambda: (program.text("EditF1"), program.box()),
             lambda seen: seen[0] == "07" or seen[1] is not None,
             "the 7 typed after Return and Escape")
        self.assertIsNone(program.box(), "a box after Return or Escape")
        self.assertEqual(program.text("EditF1"), "07")
        self.assertEqual(program.text("ResultLabel"), RESULT_PROMPT)
        self.assertEqual(program.focus_name(), "EditF1")
        self.assertIsNone(program.process.poll(), "Escape closed the program")


class CalculationTest(unittest.TestCase):

    def test_typed_sightings_and_a_click_give_the_point(self):
        program = Torvanel(self)
        values, result = TYPICAL
        for name, value in zip(FIELDS, values):
            program.retype(name, value)
        program.click("CalcButton")
        program.wait_result(result)
        self.assertEqual([program.text(name) for name in FIELDS], list(values),
                         "the fields keep their texts")

    def test_keys_on_the_focused_button_press_it(self):
        program = Torvanel(self)
        widths = []
        for key, (values, result) in (("Return", SYMMETRIC), ("space", FAR),
                                      ("Return", SYMMETRIC)):
            program.set_fields(values)
            program.click("EditF2")
            program.wait_focus("EditF2")
            program.key("Tab")
            program.wait_focus("CalcButton")
            program.key(key)
            program.wait_result(result)
            widths.append(program.controls()["ResultLabel"]["rect"]["w"])
        self.assertLess(widths[0], widths[1],
                        "the result line grows with its text")
        self.assertEqual(widths[2], widths[0],
                         "the result line shrinks with its text")


def close_box_over_button(program):
    program.set_fields(("0",) * 6)
    program.click("CalcButton")
    program.wait_box()
    program.key("Escape")
    program.wait_no_box()


def click_button_then_switch_away_and_back(program):
    program.click("CalcButton")
    program.wait_focus("CalcButton")
    program.switch_away_and_back()


class DefaultButtonTest(unittest.TestCase):
    """Enter presses the focused Calculate button, whatever brought the
    focus there; the button is drawn as the default exactly while it has the
    focus, and Enter and Escape in a field press nothing."""

    # How the focus comes to the button from a field, and the sightings
    # whose point Enter then shows. (Clicks on the button press it too, with
    # the fields as they were.)
    ROUTES = (
        ("a click on it",
         lambda program: program.click("CalcButton"),
         (("0", "0", "-45", "20", "0", "45"), "x: 10 z: 10")),
        ("a click in a field, then Tab",
         lambda program: (program.click("EditF2"), program.key("Tab")),
         SYMMETRIC),
        ("Shift+Tab from the first field",
         lambda program: (program.click("EditX1"), program.key("shift+Tab")),
         TYPICAL),
        ("a box closing over it", close_box_over_button,
         (("0", "0", "-45", "6", "0", "45"), "x: 3 z: 3")),
        ("Alt+Tab away and back", click_button_then_switch_away_and_back, FAR),
    )

    def test_enter_presses_the_focused_button_whatever_brought_the_focus(self):
        program = Torvanel(self)
        program.calculate(("0", "0", "-45", "2", "0", "45"), "x: 1 z: 1")
        for route, bring_focus, (values, point) in self.ROUTES:
            with self.subTest(route=route), \
                    program.no_box_left_after_failure():
                # In a field, after the button was the default.
                program.click("EditZ1")
                program.wait_focus("EditZ1")
                self.assertFalse(program.button_is_default(),
                                 "Calculate drawn as the default while a "
                                 "field has the focus")
                result = program.text("ResultLabel")
                typed = program.text("EditZ1") + "7"
                program.key("End", "Return", "Escape")
                program.type("7")
                program.wait_text("EditZ1", typed)
                self.assertIsNone(program.box(),
                                  "a box after Enter or Escape in a field")
                self.assertEqual(program.text("ResultLabel"), result)

                bring_focus(program)
                program.wait_focus("CalcButton")
                self.assertTrue(program.button_is_default(),
                                "Calculate not drawn as the default while "
                                "it has the focus")
                program.set_fields(values)
                program.key("Return")
                program.wait_result(point)


class BoxChecks:

    def check_box(self, box, message, icon):
        self.assertEqual(box["caption"], TITLE, "caption")
        self.assertEqual(box["texts"], [message], "text")
        self.assertEqual(box["icon"], icon, "icon shown")
        if icon:
            # The stop icon, not the information or the warning one.
            poll(lambda: red_share(box["icon_rect"]),
                 lambda share: share >= 0.15,
                 "the icon to be mostly the red of the stop icon")
        self.assertEqual(box["buttons"], ["OK"], "buttons")
        self.assertTrue(box["owner_is_main"], "owned by the main window")
        self.assertFalse(box["main_enabled"],
                         "main window disabled while the box is open")


class MessageBoxTest(BoxChecks, unittest.TestCase):

    # Refusals: the information box, no icon. values, message, dismissing key
    REFUSALS = (
        (("0", "0", "0", "0", "0", "0"), ZERO_ANGLE, "Return"),
        (("0", "0", "45", "0", "1", "45"), EQUAL_SLOPES, "Escape"),
        (("1-2", "0", "45", "0", "1", "46"), NOT_NUMBERS, "Return"),
        (("0", "0", "45", "0", "1", "0"), ZERO_ANGLE, "Escape"),
    )

    # Arithmetic failures: the error box, stop icon.
    # separator (None: as it is), values, message
    FAILURES = (
        (None, ("0", "0", "45", "0", "1e300", "46"), INVALID_OP),
        (",", ("0", "0", "45", "0", "1e308", "45,001"), OVERFLOW),
    )

    def dismiss(self, program, key):
        program.key(key)
        program.wait_no_box()
        self.assertTrue(program.tree()["window"]["enabled"],
                        "main window enabled again")
        # Focus comes back to the button that was clicked.
        program.wait_focus("CalcButton")

    def test_refusals_show_the_information_box(self):
        program = Torvanel(self)
        values, result = SYMMETRIC
        program.calculate(values, result)
        for values, message, key in self.REFUSALS:
            with self.subTest(values=values, key=key), \
                    program.no_box_left_after_failure():
                program.set_fields(values)
                program.click("CalcButton")
                self.check_box(program.wait_box(), message, icon=False)
                self.dismiss(program, key)
                self.assertEqual(program.text("ResultLabel"), result,
                                 "result line after a refusal")

    def test_arithmetic_failures_show_the_error_box_and_the_program_goes_on(self):
        program = Torvanel(self)
        result = RESULT_PROMPT
        for (separator_, values, message), (good, point) in zip(
                self.FAILURES, (TYPICAL, SYMMETRIC)):
            with self.subTest(message=message), contextlib.ExitStack() as stack, \
                    program.no_box_left_after_failure():
                if separator_:
                    stack.enter_context(decimal_separator(separator_))
                program.set_fields(values)
                program.click("CalcButton")
                self.check_box(program.wait_box(), message, icon=True)
                self.dismiss(program, "Return")
                self.assertEqual(program.text("ResultLabel"), result,
                                 "result line after a failure")
                program.calculate(good, point)
                result = point

    def test_decimal_separator_follows_the_regional_settings(self):
        # Started with "." and switched while it runs.
        with decimal_separator("."):
            program = Torvanel(self)
            values = ("2,5", "0", "-45", "12,5", "0", "45")
            with decimal_separator(","):
                for name, value in zip(FIELDS, values):
                    program.retype(name, value)
                program.click("CalcButton")
                # 12 and 2, or 125 and 25, would give another point.
                program.wait_result("x: 8 z: 5")
            # The same text under "." again.
            program.click("CalcButton")
            self.check_box(program.wait_box(), NOT_NUMBERS, icon=False)
            self.dismiss(program, "Return")
            self.assertEqual(program.text("ResultLabel"), "x: 8 z: 5")

    def test_title_is_the_file_name_up_to_the_first_dot(self):
        for file_name, title in (("ZOZEVA.EXE", "Zozeva"),
                                 ("my.tool.exe", "my")):
            # A dot in the directory's name must not cut the title short.
            with self.subTest(file_name=file_name), \
                    tempfile.TemporaryDirectory(suffix=".d") as directory:
                exe = os.path.join(directory, file_name)
                shutil.copy(EXE, exe)
                program = Torvanel(self, exe)
                program.click("CalcButton")  # all zeros
                box = program.wait_box()
                self.assertEqual((box["caption"], box["texts"]),
                                 (title, [ZERO_ANGLE]))
                self.dismiss(program, "Return")
                probe("close")
                self.assertEqual(program.wait_exit(), 0, "exit code")


class OtherCodesFloatFaultTest(BoxChecks, unittest.TestCase):
    """An x87 fault that other code in the program (here a hook DLL that the
    probe loads into it) raises on its GUI thread, under the program's
    control word, ends in the error box, and the program goes on."""

    # The operation the hook runs, the error box's text, and the sightings
    # of a calculation afterwards.
    FAULTS = (
        ("zero-divide", ZERO_DIVIDE, TYPICAL),
        ("invalid", INVALID_OP, SYMMETRIC),
        ("overflow", OVERFLOW, FAR),
    )

    def test_a_fault_of_other_code_shows_the_error_box(self):
        program = Torvanel(self)
        for operation, message, (values, point) in self.FAULTS:
            with self.subTest(operation=operation), \
                    program.no_box_left_after_failure():
                probe("float-fault", operation)
                self.check_box(program.wait_box(), message, icon=True)
                program.key("Return")
                program.wait_no_box()
                self.assertTrue(program.tree()["window"]["enabled"],
                                "main window enabled again")
                program.calculate(values, point)


class ClosingTest(unittest.TestCase):

    def test_closing_ends_the_program_with_exit_code_0(self):
        def system_menu(program):
            program.key("alt+space")
            poll(lambda: probe("focus")["flags"],
                 lambda flags: flags & GUI_INMENUMODE, "the system menu")
            program.key("c")

        for way, close in (("WM_CLOSE", lambda program: probe("close")),
                           ("Alt+F4", lambda program: program.key("alt+F4")),
                           ("system menu", system_menu)):
            with self.subTest(way=way):
                program = Torvanel(self)
                program.click("EditZ1")
                program.wait_focus("EditZ1")
                close(program)
                self.assertEqual(program.wait_exit(), 0, "exit code")
                self.assertFalse(window_exists(), "the window is still there")


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0], *sys.argv[4:]], verbosity=2)
