#!/usr/bin/env python3
"""`wine-session wait-window PID`, which scripts/run and scripts/screenshot
wait with, finds a program's window by its process ID alone: the ID of the
runner we started must be the one Wine puts on the window. It prints the
window that shows, not one of the hidden helper windows Wine gives every
process, and it tells a process that ended (a zombie its parent has not
reaped yet) from one still starting, with exit status 3.

Usage: wine_session_test.py WINE_SESSION RUNNER PROGRAM.exe
Runs inside the Wine session (DISPLAY and WINEPREFIX set).
"""

import re
import subprocess
import sys

session, runner, program = sys.argv[1:4]


def wait_window(pid):
    return subprocess.run([session, "wait-window", str(pid)],
                          capture_output=True, text=True, timeout=60)


problems = []
started = subprocess.Popen([runner, program], stdin=subprocess.DEVNULL,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
try:
    found = wait_window(started.pid)
finally:
    started.kill()
    started.wait()
size = re.fullmatch(r"(\d+)x(\d+)\+-?\d+\+-?\d+\n", found.stdout)
if found.returncode != 0 or not size:
    problems.append(f"Torvanel's window: exit status {found.returncode}, "
                    f"printed {found.stdout!r}, said {found.stderr!r}")
elif min(int(size[1]), int(size[2])) < 100:
    problems.append(f"Torvanel's window: {found.stdout.strip()}, too small "
                    "to be the main window")

ended = subprocess.Popen(["true"])
ended_pid = ended.pid
# Not reaped: the process stays a zombie while wait-window looks at it.
result = wait_window(ended_pid)
ended.wait()
if result.returncode != 3:
    problems.append(f"a process that ended: exit status {result.returncode}, "
                    f"not 3 ({result.stderr.strip()!r})")

if problems:
    sys.exit("wine-session wait-window: " + "; ".join(problems))
print(f"wine-session wait-window found Torvanel's window "
      f"({found.stdout.strip()}) and saw a process end")
