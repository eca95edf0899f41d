#!/usr/bin/env python3
"""Checks calc-batch's answers to the million generated cases against the
answers pinned in the repository, or renews them.

Usage: pinned_answers.py [--renew] PINNED COMMAND [ARGUMENT...]

PINNED is a file such as tests/batch/calculate.pinned: the seed and count of
make_cases.py's cases, the SHA-256 of calc-batch's whole output on them, and
the count of each outcome. COMMAND (a runner may come first) is a calc-batch
in calculate mode; it gets the cases on its standard input.

The check fails when the command exits with other than 0, when it answers
other than one line a case, or when its output's digest or counts differ from
the pinned ones. The comparison of the builds cannot see a fault they all
share; this can, since it compares against what they answered before.

--renew writes the command's digest and counts into PINNED instead, after the
same sanity checks (one answer a case, every outcome answered). Exit status 0
when all is well, 1 when not, 2 for a usage error; 77, skipped, inside the
emulated PC, where the check cannot hold.
"""

import argparse
import hashlib
import os
import subprocess
import sys
import tempfile

# Beside this script, which Python looks in first.
import compare_builds
import make_cases
from machine_contract import EMULATED_X87_SKIP, in_x86_32_machine

HEADER = """\
# calc-batch's answers to the cases tools/make_cases.py writes with the
# seed and count below: the SHA-256 of its whole output and the count of each
# outcome. These are the program's results: renew them only for an intended
# change of answers (README, "Pinned answers").
"""


SKIPPED = 77


class Failure(Exception):
    pass


def read_pinned(path):
    pinned = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            if line.strip() and not line.startswith("#"):
                key, value = line.split()
                pinned[key] = value
    return pinned


def write_pinned(path, seed, count, digest, outcomes):
    lines = [f"seed {seed}", f"count {count}", f"sha256 {digest}"]
    lines += [f"{word} {outcomes[word]}" for word in compare_builds.CALCULATE_OUTCOMES]
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write(HEADER + "\n".join(lines) + "\n")


def answer(command, seed, count):
    """The command's output on the cases."""
    with tempfile.TemporaryDirectory(prefix="pinned-answers-") as directory:
        cases_path = os.path.join(directory, "cases")
        with open(cases_path, "wb") as f:
            for block in make_cases.generate(count, seed, read_mode=False):
                f.write(block)
        with open(cases_path, "rb") as cases:
            try:
                run = subprocess.run(command, stdin=cases, capture_output=True)
            except OSError as error:
                raise Failure(f"{command[-1]} did not start: {error}")
    if run.returncode != 0:
        errors = run.stderr[-2000:].decode(errors="replace")
        raise Failure(f"{command[-1]} exited with {run.returncode}\n{errors}")
    return run.stdout


def outcomes_of(output, count):
    answers = output.count(b"\n")
    if answers != count:
        raise Failure(f"{answers} answers to {count} cases")
    counts = compare_builds.count_outcomes(output, read_mode=False)
    return {word: counts[word] for word in compare_builds.CALCULATE_OUTCOMES}


def check(pinned, digest, outcomes):
    if digest == pinned["sha256"] and all(
            int(pinned[word]) == outcomes[word] for word in outcomes):
        return
    report = ["the answers are not the pinned ones",
              f"  sha256 pinned {pinned['sha256']}",
              f"         now    {digest}"]
    changed = [f"  {word}: pinned {pinned[word]}, now {outcomes[word]}"
               for word in outcomes if int(pinned[word]) != outcomes[word]]
    report += changed or ["  every outcome as often as before: only points moved"]
    report += [
        "To see which cases changed, run tools/compare_builds.py with a",
        "calc-batch of the last commit and this one. If the change is intended,",
        "renew the pinned answers (README, \"Pinned answers\")."]
    raise Failure("\n".join(report))


def main(argv):
    parser = argparse.ArgumentParser(
        description="Checks calc-batch's answers to the generated cases "
                    "against the pinned ones, or renews them.")
    parser.add_argument("--renew", action="store_true")
    parser.add_argument("pinned", metavar="PINNED")
    parser.add_argument("command", nargs=argparse.REMAINDER, metavar="COMMAND")
    options = parser.parse_args(argv)
    if not options.command:
        parser.error("no COMMAND")
    if not options.renew and in_x86_32_machine():
        # The answers were pinned on a real processor, whose x87 the
        # emulated PC's answers some cases otherwise than.
        print(EMULATED_X87_SKIP)
        return SKIPPED
    try:
        pinned = read_pinned(options.pinned)
        seed, count = int(pinned["seed"]), int(pinned["count"])
        output = answer(options.command, seed, count)
        digest = hashlib.sha256(output).hexdigest()
        outcomes = outcomes_of(output, count)
        if options.renew:
            missing = [word for word, n in outcomes.items() if n == 0]
            if missing:
                raise Failure(f"never answered: {', '.join(missing)}; not renewed")
            write_pinned(options.pinned, seed, count, digest, outcomes)
            print(f"pinned-answers: {options.pinned} renewed: sha256 "
                  f"{pinned.get('sha256', 'none')} -> {digest}")
            return 0
        check(pinned, digest, outcomes)
    except Failure as failure:
        print(f"pinned-answers: {failure}", file=sys.stderr)
        return 1
    print(f"pinned-answers: {count} answers as pinned (sha256 {digest})")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
