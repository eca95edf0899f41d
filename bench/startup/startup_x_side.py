#!/usr/bin/python3
"""Start-up of two Windows programs, measured from the X side: a second
method beside startup_measure, which watches from inside Wine.

    startup_x_side.py [--pairs N] [--warm-up N] RUNNER PROGRAM FLOOR

Each start runs RUNNER PROGRAM (scripts/wine-run, which execs all the way to
the program, so the process started here is the program) on $DISPLAY, with
the Wine session of $WINEPREFIX already running. Its window is visible when
the X server maps a top-level window whose _NET_WM_PID is that process: Wine
maps it when the program shows it. The clock is the host's, from just before
the runner is started; the runner's own start adds the same to both
programs, and the pairwise difference cancels it. Peak memory is the
process's VmHWM (/proc/PID/status), read after a moment to settle; the
program is then ended with SIGTERM.

"Window made to mapped" runs from the X server's creation of that window,
which Wine asks for while the program creates it, to its mapping: the
work on the window itself, where the programs differ, without the start of
the process, the same work for both that moves by tens of milliseconds
from one start to the next.

The two programs run alternately, in pairs, as in startup_measure; the
median of the differences within pairs is the result.
"""

import argparse
import ctypes
import os
import select
import signal
import statistics
import subprocess
import sys
import time

SUBSTRUCTURE_NOTIFY_MASK = 1 << 19
CREATE_NOTIFY = 16
MAP_NOTIFY = 19
XA_CARDINAL = 6
SETTLE_SECONDS = 0.3
TIMEOUT_SECONDS = 20


class XEvent(ctypes.Structure):
    # XMapEvent's fields at the start of Xlib's 24-long event union; an
    # XCreateWindowEvent has its window at the same place.
    _fields_ = [("type", ctypes.c_int),
                ("serial", ctypes.c_ulong),
                ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p),
                ("event", ctypes.c_ulong),
                ("window", ctypes.c_ulong),
                ("override_redirect", ctypes.c_int),
                ("pad", ctypes.c_long * 18)]


class Screen:
    """The X display, with the map events of the root's children."""

    def __init__(self):
        self.x = ctypes.CDLL("libX11.so.6")
        self.x.XOpenDisplay.restype = ctypes.c_void_p
        self.x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x.XDefaultRootWindow.restype = ctypes.c_ulong
        self.x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self.x.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong,
                                        ctypes.c_long]
        self.x.XPending.argtypes = [ctypes.c_void_p]
        self.x.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.POINTER(XEvent)]
        self.x.XConnectionNumber.argtypes = [ctypes.c_void_p]
        self.x.XInternAtom.restype = ctypes.c_ulong
        self.x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p,
                                       ctypes.c_int]
        self.x.XGetWindowProperty.argtypes = [
            ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_long,
            ctypes.c_long, ctypes.c_int, ctypes.c_ulong,
            ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_int),
            ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_ulong),
            ctypes.POINTER(ctypes.c_void_p)]
        self.x.XFree.argtypes = [ctypes.c_void_p]
        self.x.XFlush.argtypes = [ctypes.c_void_p]
        self.display = self.x.XOpenDisplay(None)
        if not self.display:
            sys.exit(f"startup_x_side: no X display {os.environ.get('DISPLAY')}")
        root = self.x.XDefaultRootWindow(self.display)
        self.x.XSelectInput(self.display, root, SUBSTRUCTURE_NOTIFY_MASK)
        self.x.XFlush(self.display)
        self.pid_atom = self.x.XInternAtom(self.display, b"_NET_WM_PID", 0)
        self.fd = self.x.XConnectionNumber(self.display)

    def window_pid(self, window):
        kind, format_ = ctypes.c_ulong(), ctypes.c_int()
        count, after = ctypes.c_ulong(), ctypes.c_ulong()
        data = ctypes.c_void_p()
        status = self.x.XGetWindowProperty(
            self.display, window, self.pid_atom, 0, 1, 0, XA_CARDINAL,
            ctypes.byref(kind), ctypes.byref(format_), ctypes.byref(count),
            ctypes.byref(after), ctypes.byref(data))
        pid = None
        if status == 0 and data.value:
            if count.value == 1 and format_.value == 32:
                pid = ctypes.cast(data, ctypes.POINTER(ctypes.c_ulong))[0]
            self.x.XFree(data)
        return pid

    def wait_for_map(self, pid, process, deadline):
        """The host's times when a window of `pid` was made and mapped, or
        None."""
        event = XEvent()
        created = {}
        while time.monotonic() < deadline:
            while self.x.XPending(self.display):
                self.x.XNextEvent(self.display, ctypes.byref(event))
                now = time.monotonic()
                if event.type == CREATE_NOTIFY:
                    created[event.window] = now
                elif (event.type == MAP_NOTIFY
                      and self.window_pid(event.window) == pid):
                    return created.get(event.window, now), now
            if process.poll() is not None:
                return None
            select.select([self.fd], [], [], 0.05)
        return None


def peak_memory_kib(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    raise RuntimeError(f"no VmHWM for process {pid}")


def start_once(screen, runner, program):
    started = time.monotonic()
    process = subprocess.Popen([runner, program], stdin=subprocess.DEVNULL,
                               stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    try:
        times = screen.wait_for_map(process.pid, process,
                                    started + TIMEOUT_SECONDS)
        if times is None:
            sys.exit(f"startup_x_side: no window of {program} was mapped")
        time.sleep(SETTLE_SECONDS)
        memory = peak_memory_kib(process.pid)
    finally:
        process.send_signal(signal.SIGTERM)
        try:
            process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()
    made, shown = times
    return (shown - started) * 1000, (shown - made) * 1000, memory


def print_time(name, figures):
    differences = [a - b for a, b in zip(*figures)]
    quartiles = statistics.quantiles(differences, n=4, method="inclusive")
    print(f"{name:26} {statistics.median(figures[0]):9.1f} "
          f"{statistics.median(figures[1]):9.1f} "
          f"{statistics.median(differences):+9.1f}   "
          f"[{quartiles[0]:+.1f}, {quartiles[2]:+.1f}]")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--pairs", type=int, default=41)
    parser.add_argument("--warm-up", type=int, default=2)
    parser.add_argument("runner")
    parser.add_argument("program")
    parser.add_argument("floor")
    options = parser.parse_args()
    screen = Screen()
    times, window, memory = ([], []), ([], []), ([], [])
    for pair in range(-options.warm_up, options.pairs):
        # Who goes first alternates.
        order = (0, 1) if pair % 2 == 0 else (1, 0)
        results = {}
        for which in order:
            results[which] = start_once(
                screen, options.runner,
                (options.program, options.floor)[which])
        if pair < 0:
            continue
        for which in (0, 1):
            times[which].append(results[which][0])
            window[which].append(results[which][1])
            memory[which].append(results[which][2])

    names = [os.path.basename(options.program), os.path.basename(options.floor)]
    print(f"{options.pairs} pairs, each after {options.warm_up} warm-up pairs; "
          "medians, and the middle half of the differences (X side)")
    print(f"{'':26} {names[0]:>9} {names[1]:>9} program - floor")
    print_time("to mapped (ms)", times)
    print_time("window made to mapped (ms)", window)
    program_kib, floor_kib = (statistics.median(m) for m in memory)
    print(f"{'peak resident (VmHWM, KiB)':26} {program_kib:9.0f} "
          f"{floor_kib:9.0f} {100 * (program_kib - floor_kib) / floor_kib:+8.2f} %")


if __name__ == "__main__":
    main()
