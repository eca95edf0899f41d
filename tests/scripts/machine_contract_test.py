#!/usr/bin/env python3
"""The emulated PC's two facts, the marker and the slowdown, read alike by
every reader the project has: the shell's (x86-32-machine/contract/machine-contract.sh), the
Python one (harness/machine_contract.py), the C++ one
(x86-32-machine/contract/machine_contract.h, through a small program built for this test) and
CMake's (x86-32-machine/contract/MachineContract.cmake). Each is handed the same values and must
give the same factor, or refuse with the same words; and the gate of a check
that needs the hardware's x87 (x86-32-machine/contract/needs-hardware-x87, the C++ skip
macro, the Python skip) runs the check outside the machine, whatever else the
marker says, and skips it inside with the one sentence.
"""

import argparse
import io
import os
import subprocess
import unittest
from unittest import mock

import machine_contract
import run_tests

ARGUMENTS = argparse.Namespace()
MARKER, SLOWDOWN = "TORVANEL_X86_32_MACHINE", "TORVANEL_SLOWDOWN"
UNSET = None
SKIP = machine_contract.EMULATED_X87_SKIP

# The value given (UNSET: the variable not set), the factor (None: refused).
SLOWDOWNS = [(UNSET, 1), ("", 1), ("1", 1), ("3", 3), ("10", 10),
             ("2.5", None), ("0", None), ("word", None), ("-2", None), ("04", None)]
# The marker given, whether that is inside the machine.
MARKERS = [(UNSET, False), ("", False), ("1", True), ("0", False), ("yes", False)]


def environment(name, value):
    """This process's environment with `name` set to `value`, or unset."""
    changed = {k: v for k, v in os.environ.items() if k not in (MARKER, SLOWDOWN)}
    if value is not UNSET:
        changed[name] = value
    return changed


def run(command, env):
    return subprocess.run(command, capture_output=True, text=True, env=env,
                          timeout=60)


def factor_of(result):
    """A reader's answer from its exit: the factor, or the refusal's words."""
    if result.returncode == 0:
        return int(result.stdout.strip())
    return result.stderr


def shell_slowdown(env):
    return factor_of(run(["sh", "-c", ". x86-32-machine/contract/machine-contract.sh; slowdown"], env))


def python_slowdown(env):
    with mock.patch.dict(os.environ, env, clear=True):
        try:
            return machine_contract.slowdown()
        except ValueError as refusal:
            return str(refusal)


def cpp_slowdown(env):
    return factor_of(run([ARGUMENTS.reader, "slowdown"], env))


def cmake_slowdown(env):
    return factor_of(run(["cmake", "-P", "x86-32-machine/contract/MachineContract.cmake"], env))


def shell_gate(env):
    result = run(["x86-32-machine/contract/needs-hardware-x87", "echo", "ran"], env)
    if result.returncode == 77:
        return "skipped", result.stdout.strip()
    return "ran" if result.stdout == "ran\n" else result, None


def cpp_gate(env):
    result = run([ARGUMENTS.reader], env)
    if "[  SKIPPED ] 1 test" in result.stdout:
        said = [line for line in result.stdout.splitlines() if line.startswith("skipped:")]
        return "skipped", said[0] if said else result.stdout
    return "ran" if "ran\n" in result.stdout and result.returncode == 0 else result, None


def python_gate(env):
    with mock.patch.dict(os.environ, env, clear=True):
        class Check(unittest.TestCase):
            @machine_contract.needs_hardware_x87
            def test_check(self):
                pass
    result = unittest.TextTestRunner(stream=io.StringIO()).run(Check("test_check"))
    if result.skipped:
        return "skipped", result.skipped[0][1]
    return "ran" if result.wasSuccessful() else result, None


class Contract(unittest.TestCase):
    def setUp(self):
        os.chdir(ARGUMENTS.project)

    def test_every_reader_gives_the_same_factor_or_the_same_refusal(self):
        readers = {"sh": shell_slowdown, "Python": python_slowdown,
                   "C++": cpp_slowdown, "CMake": cmake_slowdown}
        for value, factor in SLOWDOWNS:
            env = environment(SLOWDOWN, value)
            for language, read in readers.items():
                with self.subTest(slowdown=value, reader=language):
                    answer = read(env)
                    if factor is None:
                        self.assertIsInstance(answer, str, "accepted")
                        self.assertIn(f"{SLOWDOWN}={value}: not a whole number "
                                      "of 1 or more", answer)
                    else:
                        self.assertEqual(answer, factor)

    def test_the_marker_means_the_machine_only_as_1(self):
        readers = {
            "sh": lambda env: run(["sh", "-c", ". x86-32-machine/contract/machine-contract.sh; "
                                   "in_x86_32_machine"], env).returncode == 0,
            "Python": lambda env: mock.patch.dict(os.environ, env, clear=True)(
                machine_contract.in_x86_32_machine)(),
        }
        for value, inside in MARKERS:
            for language, read in readers.items():
                with self.subTest(marker=value, reader=language):
                    self.assertEqual(read(environment(MARKER, value)), inside)

    def test_a_hardware_exact_check_skips_inside_the_machine_only(self):
        gates = {"needs-hardware-x87": shell_gate, "C++ macro": cpp_gate,
                 "Python skip": python_gate}
        for value, inside in MARKERS:
            for name, gate in gates.items():
                with self.subTest(marker=value, gate=name):
                    self.assertEqual(gate(environment(MARKER, value)),
                                     ("skipped", SKIP) if inside else ("ran", None))


if __name__ == "__main__":
    run_tests.main(__doc__, ARGUMENTS, project="the project's folder",
                   reader="the machine-contract-reader program")
