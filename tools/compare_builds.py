#!/usr/bin/env python3
"""Runs several builds of calc-batch on the same million generated cases and
fails unless they all answer byte for byte the same.

Usage:
  compare_builds.py [--read] [--count N] [--seed N] [--timeout S] [--keep DIR]
                    COMMAND [COMMAND...]

Each COMMAND is one argument: a calc-batch invocation, split into words as a
POSIX shell would split it, so a runner may come first and an environment
variable through `env`:

  compare_builds.py build/native/tools/calc-batch \\
      "scripts/wine-run build/win64/tools/calc-batch.exe" \\
      "env WINEPREFIX=/tmp/prefix scripts/wine-run build/win32/tools/calc-batch.exe"

  --read     compare `calc-batch --read` (appended to every command)
  --count N  the number of cases (default 1,000,000; inside the emulated PC
             100,000)
  --seed N   the cases' seed (default 1), as for make_cases.py
  --timeout  seconds each command may take (default 900)
  --keep DIR keep the cases and every output there (otherwise a temporary
             directory is removed)
  --cases F  the cases of file F, one a line, instead of generated ones (every
             outcome need not appear among them)

The cases come from make_cases.py beside this script and go to every command
as one file on its standard input; the commands run side by side. The check
fails, and says why, when a command exits with other than 0, when outputs
differ (it shows the first line that differs, the case behind it and every
command's answer), when the number of answers is not the number of cases, or
when an outcome never appeared: each of point, not-numbers, zero-angle,
equal-slopes, overflow, invalid and bad-case (with --read: a number, fail and
bad-case). Exit status 0 when all is well, 1 when not, 2 for a usage error.
"""

import argparse
import collections
import os
import re
import shlex
import subprocess
import sys
import tempfile
import time

import make_cases  # beside this script, which Python looks in first
from machine_contract import machine_share  # on PYTHONPATH: harness

CALCULATE_OUTCOMES = ["point", "not-numbers", "zero-angle", "equal-slopes",
                      "overflow", "invalid", "bad-case"]
READ_OUTCOMES = ["a number", "fail", "bad-case"]
NUMBER_BITS = re.compile(rb"[0-9A-F]{16}\Z")
SHOWN_BYTES = 300


class Mismatch(Exception):
    pass


def shown(line):
    text = repr(line[:SHOWN_BYTES])
    return text + (f" ... ({len(line)} bytes)" if len(line) > SHOWN_BYTES else "")


def write_cases(path, options):
    with open(path, "wb") as f:
        for block in make_cases.generate(options.count, options.seed, options.read):
            f.write(block)


def run_all(commands, cases_path, directory, timeout):
    """Runs every command at once on the cases; returns their outputs."""
    running = []
    for number, command in enumerate(commands, start=1):
        out_path = os.path.join(directory, f"output-{number}")
        err_path = os.path.join(directory, f"errors-{number}")
        with open(cases_path, "rb") as cases, open(out_path, "wb") as out, \
                open(err_path, "wb") as err:
            try:
                process = subprocess.Popen(command, stdin=cases, stdout=out, stderr=err)
            except OSError as error:
                raise Mismatch(f"[{number}] {shlex.join(command)} did not start: {error}")
        running.append((number, command, process, out_path, err_path))
    outputs = []
    for number, command, process, out_path, err_path in running:
        try:
            status = process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            for _, _, other, _, _ in running:
                other.kill()
            raise Mismatch(f"[{number}] {shlex.join(command)} took over {timeout} s")
        if status != 0:
            with open(err_path, "rb") as f:
                errors = f.read()[-2000:].decode(errors="replace")
            raise Mismatch(f"[{number}] {shlex.join(command)} exited with {status}\n{errors}")
        with open(out_path, "rb") as f:
            outputs.append(f.read())
    return outputs


def first_difference(a, b):
    """The offset of the first byte where a and b differ, or None."""
    if a == b:
        return None
    size = min(len(a), len(b))
    low, block = 0, 1 << 20
    while low < size and a[low:low + block] == b[low:low + block]:
        low += block
    while low < size and a[low] == b[low]:
        low += 1
    return low


def line_at(data, index):
    """Line `index` (from 0) of data, without its line end; None past the end."""
    start = 0
    for _ in range(index):
        start = data.find(b"\n", start) + 1
        if start == 0:
            return None
    if start >= len(data):
        return None
    end = data.find(b"\n", start)
    return data[start:] if end < 0 else data[start:end]


def check_identical(commands, outputs, cases_path):
    earliest = None
    for output in outputs[1:]:
        offset = first_difference(outputs[0], output)
        if offset is not None and (earliest is None or offset < earliest):
            earliest = offset
    if earliest is None:
        return
    index = outputs[0].count(b"\n", 0, earliest)
    with open(cases_path, "rb") as f:
        case = line_at(f.read(), index)
    report = [f"outputs differ at line {index + 1}",
              f"  case:    {shown(case)}"]
    for number, (command, output) in enumerate(zip(commands, outputs), start=1):
        answer = line_at(output, index)
        report.append(f"  [{number}] {shown(answer) if answer is not None else '(no line)'}"
                      f"  from {shlex.join(command)}")
    raise Mismatch("\n".join(report))


def count_outcomes(output, read_mode):
    counts = collections.Counter()
    for line in output.split(b"\n")[:-1]:
        word = line.split(b"\t", 1)[0]
        if read_mode and NUMBER_BITS.match(word):
            counts["a number"] += 1
        else:
            counts[word.decode(errors="replace")] += 1
    return counts


def check_outcomes(output, options):
    answers = output.count(b"\n")
    if answers != options.count:
        raise Mismatch(f"{answers} answers to {options.count} cases")
    expected = READ_OUTCOMES if options.read else CALCULATE_OUTCOMES
    counts = count_outcomes(output, options.read)
    missing = [word for word in expected if counts[word] == 0]
    if missing:
        raise Mismatch(f"never answered: {', '.join(missing)}; answers: {dict(counts)}")
    return counts


def main(argv):
    parser = argparse.ArgumentParser(
        description="Fails unless every calc-batch command answers the same "
                    "generated cases byte for byte alike.")
    parser.add_argument("commands", nargs="+", metavar="COMMAND")
    parser.add_argument("--read", action="store_true")
    # Inside the emulated PC a tenth: the same code on fewer numbers, each
    # outcome still many times over.
    parser.add_argument("--count", type=int, default=machine_share(1_000_000, 100_000))
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--timeout", type=float, default=900)
    parser.add_argument("--keep", metavar="DIR")
    parser.add_argument("--cases", metavar="FILE")
    options = parser.parse_args(argv)
    commands = [shlex.split(command) + (["--read"] if options.read else [])
                for command in options.commands]
    if any(not command for command in commands):
        parser.error("an empty command")

    with tempfile.TemporaryDirectory(prefix="compare_builds.") as scratch:
        directory = options.keep or scratch
        os.makedirs(directory, exist_ok=True)
        cases_path = options.cases or os.path.join(directory, "cases")
        started = time.monotonic()
        if options.cases:
            with open(cases_path, "rb") as cases:
                options.count = cases.read().count(b"\n")
        else:
            write_cases(cases_path, options)
        made = time.monotonic()
        try:
            outputs = run_all(commands, cases_path, directory, options.timeout)
            ran = time.monotonic()
            check_identical(commands, outputs, cases_path)
            if options.cases:
                counts = count_outcomes(outputs[0], options.read)
                answers = outputs[0].count(b"\n")
                if answers != options.count:
                    raise Mismatch(f"{answers} answers to {options.count} cases")
            else:
                counts = check_outcomes(outputs[0], options)
        except Mismatch as mismatch:
            print(f"compare_builds: {mismatch}", file=sys.stderr)
            return 1
    summary = ", ".join(f"{word} {count}" for word, count in counts.most_common())
    print(f"{options.count} cases, {len(commands)} commands, identical answers: {summary}"
          f" (cases made in {made - started:.1f} s, run in {ran - made:.1f} s)")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
