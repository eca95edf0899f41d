#!/usr/bin/env python3
"""The test runner (scripts/wine-run) refuses a program that is not a Windows
program: it exits 2 with its message and starts nothing. Wine would "run" a
Linux program and report success whatever it did, so a host program behind
the runner would hide its failures.

Usage: wine_run_refusal_test.py RUNNER
"""

import os
import subprocess
import sys
import tempfile

runner = sys.argv[1]
with tempfile.TemporaryDirectory() as directory:
    marker = os.path.join(directory, "ran")
    program = os.path.join(directory, "host-program")
    with open(program, "w", encoding="utf-8") as file:
        file.write(f"#!/bin/sh\ntouch '{marker}'\n")
    os.chmod(program, 0o755)
    result = subprocess.run([runner, program], capture_output=True, text=True,
                            stdin=subprocess.DEVNULL, timeout=120)
    problems = []
    if result.returncode != 2:
        problems.append(f"exit status {result.returncode}, not 2")
    if "is not a Windows program" not in result.stderr:
        problems.append(f"no refusal message: {result.stderr!r}")
    if os.path.exists(marker):
        problems.append("the host program ran")
if problems:
    sys.exit("wine-run on a Linux program: " + "; ".join(problems))
print("wine-run refused the Linux program with exit status 2")
