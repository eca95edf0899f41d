#!/usr/bin/env python3
"""scripts/install-deps makes the emulated PC (x86-32-machine/install)
wherever this machine cannot run 32-bit code, when asked for with
--x86-32-machine, and where it is there already (to keep it current); on a
machine that runs 32-bit code, not asked for and not there, it leaves it
alone.

install-deps runs from a scratch folder beside stand-ins for the probe and the
machine's installer, with a Wine root that is ready and every host package in
place, so that it installs nothing itself.

The steps both installers share (scripts/root-steps.bash) make a root under a
temporary name, with debootstrap stood in for: only a complete one takes the
root's place, stamped with its recipe, and one that fails half-way leaves
neither a partial root nor a stamp.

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

# The stand-ins for the probe, the machine's installer, debootstrap, and a
# root made as the installers make theirs.
STUBS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "stubs", "install")


def write(path, text, executable=False):
    with open(path, "w") as file:
        file.write(text)
    if executable:
        os.chmod(path, 0o755)


def ready_recipe(install_deps):
    """The recipe a ready Wine root records, as install-deps computes it."""
    return subprocess.run(
        ["bash", "-c", 'eval "$(sed -n "/^wine_packages=(/,/^recipe=/p" "$0")"; '
         'printf %s "$recipe"', install_deps],
        capture_output=True, text=True, check=True, timeout=30).stdout


class MachineInstall(unittest.TestCase):
    def test_made_where_32_bit_code_cannot_run_asked_for_or_there(self):
        cases = (
            # the probe, the argument, the machine's root there, made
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
        for name in ("install-deps", "roots.sh", "root-steps.bash"):
            shutil.copy(os.path.join(ARGUMENTS.project, "scripts", name), scripts)
        shutil.copy(os.path.join(STUBS, f"probe-{probe}"), os.path.join(scripts, "x86-32-probe"))
        shutil.copy(os.path.join(STUBS, "wine-session"), scripts)
        os.makedirs(os.path.join(scratch.name, "x86-32-machine"))
        shutil.copy(os.path.join(STUBS, "installer"),
                    os.path.join(scratch.name, "x86-32-machine", "install"))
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




class RootSteps(unittest.TestCase):
    def setUp(self):
        scratch = tempfile.TemporaryDirectory(prefix="root-steps-")
        self.addCleanup(scratch.cleanup)
        self.scratch = scratch.name
        self.root = os.path.join(self.scratch, "root")
        os.makedirs(os.path.join(self.scratch, "bin"))
        shutil.copy(os.path.join(STUBS, "debootstrap"), os.path.join(self.scratch, "bin"))

    def make(self, recipe, **environment):
        steps = os.path.join(ARGUMENTS.project, "scripts", "root-steps.bash")
        path = os.path.join(self.scratch, "bin") + os.pathsep + os.environ["PATH"]
        return subprocess.run(["bash", os.path.join(STUBS, "make-root.bash"), steps,
                               self.root, recipe],
                              capture_output=True, text=True, timeout=60,
                              env=dict(os.environ, PATH=path, **environment))

    def files(self):
        return sorted(os.path.relpath(os.path.join(d, n), self.scratch)
                      for d, _, names in os.walk(self.scratch) for n in names
                      if not d.startswith(os.path.join(self.scratch, "bin")))

    def test_a_root_takes_its_place_only_complete_and_once_per_recipe(self):
        made = self.make("recipe 1")
        self.assertEqual((made.returncode, made.stdout), (0, "made\n"), made.stderr)
        self.assertEqual(self.files(), ["root/.torvanel-ready", "root/etc/more",
                                        "root/etc/suite"])
        with open(os.path.join(self.root, ".torvanel-ready")) as stamp:
            self.assertEqual(stamp.read(), "recipe 1\n")
        self.assertEqual(self.make("recipe 1").stdout, "ready\n")
        self.assertEqual(self.make("recipe 2").stdout, "made\n")

    def test_a_root_is_made_where_its_folder_does_not_exist_yet(self):
        # As a first install to a place of its own (TORVANEL_WINE_ROOT).
        self.root = os.path.join(self.scratch, "not", "yet", "root")
        made = self.make("recipe 1")
        self.assertEqual((made.returncode, made.stdout), (0, "made\n"), made.stderr)
        self.assertTrue(os.path.exists(os.path.join(self.root, ".torvanel-ready")))

    def test_a_root_that_fails_half_way_leaves_the_old_one_and_no_partial(self):
        self.assertEqual(self.make("recipe 1").stdout, "made\n")
        cases = [  # what fails, the exit status, debootstrap's log left to read
            ({"DEBOOTSTRAP_FAILS": "1"}, 3, "no mirror\n"),
            ({"FAIL_AFTER_BASE": "1"}, 4, None),
        ]
        log = self.root + ".partial.log"
        for environment, status, said in cases:
            with self.subTest(environment):
                failed = self.make("recipe 2", **environment)
                self.assertEqual(failed.returncode, status, failed.stderr)
                self.assertFalse(os.path.exists(self.root + ".partial"))
                self.assertEqual(self.make("recipe 1").stdout, "ready\n")
                if said is None:
                    self.assertFalse(os.path.exists(log))
                else:
                    with open(log) as left:
                        self.assertEqual(left.read(), said)
                    os.remove(log)


if __name__ == "__main__":
    run_tests.main(__doc__, ARGUMENTS, project="the project's folder")
