"""The X screen the program runs on, as a user meets it: real keys and
clicks (xdotool), which window has the keyboard, and what is drawn there
(pixels, ink, screenshots, taken with ImageMagick)."""

import os
import re
import subprocess
import sys

from polling import patience, poll


def xdotool(*args):
    subprocess.run(["xdotool", *args], check=True, stdin=subprocess.DEVNULL,
                   stdout=subprocess.DEVNULL, timeout=patience(30))


def x_focus():
    """What has the X keyboard focus: "window W of process P", "window W of
    no process" (one that names none) or "no window". Wine hands a key to
    whichever window of that process has the focus."""
    def xdotool_says(*words):
        return subprocess.run(["xdotool", *words], stdin=subprocess.DEVNULL,
                              capture_output=True, text=True,
                              timeout=patience(30)).stdout.strip()
    window = xdotool_says("getwindowfocus")
    if not window.isdigit():
        return "no window"
    pid = xdotool_says("getwindowpid", window)
    return f"window {window} of " + (f"process {pid}" if pid.isdigit() else "no process")


def x_root_window():
    result = subprocess.run(["xdotool", "search", "--maxdepth", "0", ""],
                            stdin=subprocess.DEVNULL, capture_output=True,
                            text=True, timeout=patience(30), check=True)
    return result.stdout.split()[0]


def center(rect):
    return rect["x"] + rect["w"] // 2, rect["y"] + rect["h"] // 2


def grab(rect, file_format="png"):
    """The pixels of a part of the screen, as ImageMagick writes them."""
    geometry = f'{rect["w"]}x{rect["h"]}+{rect["x"]}+{rect["y"]}'
    return subprocess.run(
        ["import", "-window", "root", "-crop", geometry, "+repage", "-depth",
         "8", f"{file_format}:-"], check=True, stdin=subprocess.DEVNULL,
        capture_output=True, timeout=patience(60)).stdout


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
                   timeout=patience(60))
    print(f"screenshot: {os.path.abspath(path)}", file=sys.stderr)
