#!/usr/bin/env python3
"""scripts/install-deps makes the emulated PC (scripts/install-x86-32-machine)
wherever this machine cannot run 32-bit code, when asked for with
--x86-32-machine, and where it is there already (to keep it current); on a
machine that runs 32-bit code, not asked for and not there, it leaves it
alone.

install-deps runs from a scratch folder beside stand-ins for the probe and the
machine's installer, with a Wine tree that is ready and every host package in
place, so that it installs nothing itself.

Usage: install_deps_test.py PROJECT_DIR [unittest options]
"""

import argparse
import os
import shutil
import subprocess
import tempfile
import unittest

import run_tests

ARGUMENTS = argparse.Namespace()

PROBE = {"yes": "#!/bin/sh\nexit 0\n",
         "no": "#!/bin/sh\necho 'No 32-bit mode here.'\n"}
INSTALLER = "#!/bin/sh\necho made >>\"$MACHINE_LOG\"\n"


def write(path, text, executable=False):
    with open(path, "w") as file:
        file.write(text)
    if executable:
        os.chmod(path, 0o755)


def ready_recipe(install_deps):
    """The recipe a ready Wine tree records, as install-deps computes it."""
    return subprocess.run(
        ["bash", "-c", 'eval "$(sed -n "/^wine_packages=(/,/^recipe=/p" "$0")"; '
         'printf %s "$recipe"', install_deps],
        capture_output=True, text=True, check=True, timeout=30).stdout


class MachineInstall(unittest.TestCase):
    def test_made_where_32_bit_code_cannot_run_asked_for_or_there(self):
        cases = (
            # the probe, the argument, the machine's tree there, made
            ("no", None, False, True),
            ("yes", "--x86-32-machine", False, True),
            ("yes", None, True, True),
            ("yes", None, False, False),
        )
        for probe, argument, there, made in cases:
            with self.subTest(probe=probe, argument=argument, there=there):
                self.assertEqual(self.machine_made(probe, argument, there), made)

    def machine_made(self, probe, argument, there):
        scratch = tempfile.TemporaryDirectory(prefix="install-deps-")
        self.addCleanup(scratch.cleanup)
        scripts = os.path.join(scratch.name, "scripts")
        os.makedirs(scripts)
        install_deps = os.path.join(scripts, "install-deps")
        shutil.copy(os.path.join(ARGUMENTS.project, "scripts", "install-deps"),
                    install_deps)
        write(os.path.join(scripts, "x86-32-probe"), PROBE[probe], executable=True)
        write(os.path.join(scripts, "install-x86-32-machine"), INSTALLER,
              executable=True)
        wine = os.path.join(scratch.name, "wine")
        os.makedirs(wine)
        write(os.path.join(wine, ".torvanel-ready"), ready_recipe(install_deps) + "\n")
        write(os.path.join(wine, ".torvanel-wine-version"), "10.0\n")
        machine = os.path.join(scratch.name, "machine")
        if there:
            os.makedirs(machine)
        log = os.path.join(scratch.name, "made")
        environment = dict(os.environ, TORVANEL_WINE_ROOT=wine,
                           TORVANEL_X86_32_ROOT=machine, MACHINE_LOG=log)
        run = subprocess.run([install_deps] + ([argument] if argument else []),
                             capture_output=True, text=True, env=environment,
                             timeout=120)
        self.assertEqual(run.returncode, 0, run.stdout + run.stderr)
        self.assertIn(f"install-deps: Wine 10.0 from Debian sid in {wine}", run.stdout)
        return os.path.exists(log)


if __name__ == "__main__":
    run_tests.main(__doc__, ARGUMENTS, project="the project's folder")
