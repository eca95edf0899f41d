#!/usr/bin/env python3
"""scripts/uncommitted, the one question whether a checkout holds what no
commit does, asked while other git commands may be at work in it (a build
asks it on every run): it only reads. It leaves the index as it was, bytes
and time, even where git would refresh it (a tracked file touched, its
content the same), so it never takes the index's lock from a git that wants
it; and where another process holds that lock, it still answers.

Usage: uncommitted_test.py PROJECT_DIR [unittest options]
"""

import argparse
import os
import subprocess
import sys
import tempfile
import unittest

import run_tests

ARGUMENTS = argparse.Namespace()

# Git as on any machine, whoever runs the test: no user's configuration.
GIT_ENVIRONMENT = {
    "GIT_CONFIG_GLOBAL": os.devnull, "GIT_CONFIG_NOSYSTEM": "1",
    "GIT_AUTHOR_NAME": "t", "GIT_AUTHOR_EMAIL": "t@example.org",
    "GIT_COMMITTER_NAME": "t", "GIT_COMMITTER_EMAIL": "t@example.org",
}


def environment():
    values = {k: v for k, v in os.environ.items() if not k.startswith("GIT_")}
    values.update(GIT_ENVIRONMENT)
    return values


def git(directory, *arguments):
    subprocess.run(["git", "-C", directory, *arguments], check=True,
                   capture_output=True, env=environment(), timeout=60)


def write(path, text):
    with open(path, "w") as file:
        file.write(text)


def touch_back(path, seconds):
    """Moves a file's times `seconds` into the past."""
    when = os.stat(path).st_mtime - seconds
    os.utime(path, (when, when))


class Uncommitted(unittest.TestCase):
    def setUp(self):
        scratch = tempfile.TemporaryDirectory()
        self.addCleanup(scratch.cleanup)
        self.checkout = scratch.name
        self.tracked = os.path.join(self.checkout, "tracked.txt")
        write(self.tracked, "one\n")
        git(self.checkout, "init", "-q")
        git(self.checkout, "add", ".")
        git(self.checkout, "commit", "-q", "-m", "one")
        self.index = os.path.join(self.checkout, ".git", "index")
        # Well before anything the test does: an entry no older than the
        # index is one git checks again each time, and would not refresh.
        touch_back(self.index, 3600)

    def index_state(self):
        with open(self.index, "rb") as file:
            return file.read(), os.stat(self.index).st_mtime_ns

    def ask(self):
        """What scripts/uncommitted prints for the checkout, as a set of lines."""
        result = subprocess.run(
            [os.path.join(ARGUMENTS.project, "scripts", "uncommitted"), self.checkout],
            capture_output=True, text=True, env=environment(), timeout=60)
        self.assertEqual(result.returncode, 0, result.stderr)
        return set(result.stdout.splitlines())

    @staticmethod
    def release(holder):
        holder.stdin.close()
        holder.wait(30)
        holder.stdout.close()

    def test_a_touched_file_leaves_the_index_as_it_was(self):
        # Another time, the same content: git status would rewrite the
        # index's record of the file, under the index's lock.
        touch_back(self.tracked, 60)
        before = self.index_state()
        self.assertEqual(self.ask(), set(), "the touched file counted as changed")
        bytes_after, time_after = self.index_state()
        self.assertEqual(time_after, before[1], "the index was written")
        self.assertEqual(bytes_after, before[0], "the index's bytes changed")

    def test_answers_while_another_process_holds_the_index_lock(self):
        write(self.tracked, "two\n")
        write(os.path.join(self.checkout, "new.txt"), "new\n")
        touch_back(self.tracked, 60)
        lock = self.index + ".lock"
        # Held the way git holds it: made exclusively, left until the holder
        # is done.
        holder = subprocess.Popen(
            [sys.executable, "-c",
             "import os, sys; os.close(os.open(sys.argv[1], "
             "os.O_CREAT | os.O_EXCL | os.O_WRONLY)); print(flush=True); "
             "sys.stdin.read(); os.remove(sys.argv[1])", lock],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE)
        self.addCleanup(self.release, holder)
        holder.stdout.readline()
        self.assertTrue(os.path.exists(lock), "the lock was not taken")
        before = self.index_state()
        self.assertEqual(self.ask(), {" M tracked.txt", "?? new.txt"})
        self.assertTrue(os.path.exists(lock), "the other process's lock is gone")
        self.assertEqual(self.index_state(), before, "the index was written")


if __name__ == "__main__":
    run_tests.main(__doc__, ARGUMENTS, project="the project's folder")
