#!/usr/bin/env python3
"""scripts/release's own promises, around the builds it starts: it refuses a
checkout with uncommitted changes (untracked files too) or a copy outside git before
building anything, and leaves beside the zips it made SHA256SUMS.txt, which
`sha256sum -c` accepts and which names each zip's hash: both zips where
32-bit code runs, the win64 one alone where it does not, and never a zip an
earlier release left in build/release.

The script runs in a scratch clone with the builds stubbed out: cmake makes a
zip per workflow preset, the probe answers as each case asks.

Usage: release_script_test.py PROJECT_DIR [unittest options]
"""

import argparse
import hashlib
import itertools
import os
import shutil
import stat
import subprocess
import tempfile
import unittest

import run_tests

ARGUMENTS = argparse.Namespace()


def release():
    return os.path.join(ARGUMENTS.project, "scripts", "release")
ZIPS = {"release-win64": "Torvanel-1.0.0-win64.zip",
        "release-win32": "Torvanel-1.0.0-win32.zip"}

# The stand-ins for cmake, cpack, the emulated machine's runner and ctest,
# install-deps and the probe, each logging its call.
STUBS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "stubs", "release")


def write(path, text, executable=False):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as file:
        file.write(text)
    if executable:
        os.chmod(path, os.stat(path).st_mode | stat.S_IXUSR)


def git(directory, *arguments):
    subprocess.run(["git", "-C", directory, *arguments], check=True,
                   capture_output=True,
                   env={**os.environ, "GIT_CONFIG_GLOBAL": os.devnull,
                        "GIT_AUTHOR_NAME": "t", "GIT_AUTHOR_EMAIL": "t@example.org",
                        "GIT_COMMITTER_NAME": "t", "GIT_COMMITTER_EMAIL": "t@example.org"})


class ReleaseScript(unittest.TestCase):
    def setUp(self):
        scratch = tempfile.TemporaryDirectory()
        self.addCleanup(scratch.cleanup)
        self.scratch = scratch.name
        self.checkout = os.path.join(self.scratch, "checkout")
        self.log = os.path.join(self.scratch, "calls")
        os.makedirs(os.path.join(self.scratch, "bin"))
        for tool in ("cmake", "cpack"):
            shutil.copy(os.path.join(STUBS, tool), os.path.join(self.scratch, "bin"))

    def make_checkout(self, probe="yes", in_git=True):
        scripts = os.path.join(self.checkout, "scripts")
        os.makedirs(scripts)
        shutil.copy(release(), scripts)
        for name in ("uncommitted", "configured.bash"):
            shutil.copy(os.path.join(ARGUMENTS.project, "scripts", name), scripts)
        shutil.copy(os.path.join(STUBS, "install-deps"), scripts)
        shutil.copy(os.path.join(STUBS, f"probe-{probe}"), os.path.join(scripts, "x86-32-probe"))
        os.makedirs(os.path.join(self.checkout, "x86-32-machine"))
        for command in ("run", "ctest"):
            shutil.copy(os.path.join(STUBS, command), os.path.join(self.checkout, "x86-32-machine"))
        write(os.path.join(self.checkout, ".gitignore"), "/build/\n")
        write(os.path.join(self.checkout, "source.txt"), "one\n")
        if in_git:
            git(self.checkout, "init", "-q")
            git(self.checkout, "add", ".")
            git(self.checkout, "commit", "-q", "-m", "one")

    def release(self, machine_ready="no", machine_tests_pass="yes"):
        path = os.path.join(self.scratch, "bin") + os.pathsep + os.environ["PATH"]
        result = subprocess.run([os.path.join(self.checkout, "scripts", "release")],
                                capture_output=True, text=True, timeout=60,
                                env={**os.environ, "PATH": path, "STUB_LOG": self.log,
                                     "MACHINE_READY": machine_ready,
                                     "MACHINE_TESTS_PASS": machine_tests_pass})
        calls = []
        if os.path.exists(self.log):
            with open(self.log) as file:
                calls = file.read().splitlines()
        return result, calls

    def test_refuses_what_no_commit_holds_before_building(self):
        def tracked_file_changed(checkout):
            write(os.path.join(checkout, "source.txt"), "two\n")

        def file_added(checkout):
            write(os.path.join(checkout, "new.txt"), "new\n")

        def change_staged(checkout):
            file_added(checkout)
            git(checkout, "add", "new.txt")

        cases = [
            # the change, whether the copy is in git, what the refusal says
            (tracked_file_changed, True, "uncommitted changes"),
            (file_added, True, "uncommitted changes"),
            (change_staged, True, "uncommitted changes"),
            (None, False, "is not a git checkout"),
        ]
        for change, in_git, said in cases:
            with self.subTest(getattr(change, "__name__", "outside git")):
                shutil.rmtree(self.checkout, ignore_errors=True)
                if os.path.exists(self.log):
                    os.remove(self.log)
                self.make_checkout(in_git=in_git)
                if change:
                    change(self.checkout)
                result, calls = self.release()
                self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
                self.assertIn(said, result.stderr)
                self.assertEqual(calls, [], "it built before refusing")
                self.assertFalse(os.path.exists(os.path.join(self.checkout, "build")))

    def test_lists_each_zip_made_with_its_hash(self):
        cases = [
            # the probe's answer, exit status, the zips made
            ("yes", 0, ["release-win32", "release-win64"]),
            ("no", 1, ["release-win64"]),
        ]
        earlier = ["Torvanel-0.9.0-win32.zip", "Torvanel-0.9.0-win64.zip", "SHA256SUMS.txt"]
        for (probe, status, presets), left_over in itertools.product(cases, (False, True)):
            with self.subTest(probe=probe, earlier_release_left=left_over):
                shutil.rmtree(self.checkout, ignore_errors=True)
                self.make_checkout(probe)
                if left_over:
                    for name in earlier:
                        write(os.path.join(self.checkout, "build", "release", name), "0.9.0\n")
                result, _ = self.release()
                self.assertEqual(result.returncode, status, result.stdout + result.stderr)
                folder = os.path.join(self.checkout, "build", "release")
                lines = []
                for preset in presets:
                    with open(os.path.join(folder, ZIPS[preset]), "rb") as file:
                        digest = hashlib.sha256(file.read()).hexdigest()
                    lines.append(f"{digest}  {ZIPS[preset]}")
                with open(os.path.join(folder, "SHA256SUMS.txt")) as file:
                    self.assertEqual(file.read().splitlines(), lines)
                self.assertEqual(sorted(os.listdir(folder)),
                                 sorted([ZIPS[preset] for preset in presets] + ["SHA256SUMS.txt"]))
                check = subprocess.run(["sha256sum", "--strict", "-c", "SHA256SUMS.txt"],
                                       cwd=folder, capture_output=True, text=True)
                self.assertEqual(check.returncode, 0, check.stdout + check.stderr)

    def test_without_32_bit_mode_the_emulated_machine_tests_the_32_bit_zip(self):
        emulated = ["cmake --preset release-win32", "cmake --build --preset release-win32",
                    "x86-32-machine ctest --preset release-win32"]
        cases = [
            # machine installed, its tests pass, exit status, zips, calls after win64's
            ("yes", "yes", 0, ["release-win32", "release-win64"],
             ["x86-32-machine ready", *emulated, "cpack --preset release-win32"]),
            ("yes", "no", 1, ["release-win64"], ["x86-32-machine ready", *emulated]),
            ("no", "yes", 1, ["release-win64"], ["x86-32-machine ready"]),
        ]
        for ready, passing, status, presets, calls in cases:
            with self.subTest(machine_ready=ready, tests_pass=passing):
                shutil.rmtree(self.checkout, ignore_errors=True)
                if os.path.exists(self.log):
                    os.remove(self.log)
                self.make_checkout("no")
                result, made = self.release(ready, passing)
                said = result.stdout + result.stderr
                self.assertEqual(result.returncode, status, said)
                win64 = made.index("cmake --workflow --preset release-win64")
                self.assertEqual(made[win64 + 1:], calls, said)
                folder = os.path.join(self.checkout, "build", "release")
                self.assertEqual(sorted(name for name in os.listdir(folder)
                                        if name.endswith(".zip")),
                                 sorted(ZIPS[preset] for preset in presets))
                self.assertEqual("made after its tests passed inside the emulated machine"
                                 in result.stdout, status == 0, said)


if __name__ == "__main__":
    run_tests.main(__doc__, ARGUMENTS, project="the project's folder")
