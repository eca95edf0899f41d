#!/usr/bin/env python3
"""cmake/SourceRevision.cmake, which tells the build what it is building: the
product version names the commit, says "modified" for a checkout with any change
git sees (untracked files too, ignored ones not), and "commit unknown"
outside a checkout of its own; the source date is the commit's time, or
$SOURCE_DATE_EPOCH where set; and a run that finds nothing new rewrites
nothing, so that it rebuilds nothing.

Usage: source_revision_test.py PROJECT_DIR [unittest options]
"""

import argparse
import os
import subprocess
import tempfile
import unittest

import run_tests

ARGUMENTS = argparse.Namespace()


def script():
    return os.path.join(ARGUMENTS.project, "cmake", "SourceRevision.cmake")
COMMIT_TIME = 1700000000
# Git as on any machine, whoever runs the test: no user's configuration.
GIT_ENVIRONMENT = {
    "GIT_CONFIG_GLOBAL": os.devnull, "GIT_CONFIG_NOSYSTEM": "1",
    "GIT_AUTHOR_NAME": "t", "GIT_AUTHOR_EMAIL": "t@example.org",
    "GIT_COMMITTER_NAME": "t", "GIT_COMMITTER_EMAIL": "t@example.org",
    "GIT_AUTHOR_DATE": f"@{COMMIT_TIME} +0000",
    "GIT_COMMITTER_DATE": f"@{COMMIT_TIME} +0000",
}


def environment(**variables):
    values = {k: v for k, v in os.environ.items()
              if k != "SOURCE_DATE_EPOCH" and not k.startswith("GIT_")}
    values.update(GIT_ENVIRONMENT)
    values.update(variables)
    return values


def git(directory, *arguments):
    return subprocess.run(["git", "-C", directory, *arguments], check=True,
                          capture_output=True, text=True,
                          env=environment()).stdout.strip()


def repository(directory):
    """A repository with one commit: a tracked file and an ignored one."""
    git(directory, "init", "-q")
    with open(os.path.join(directory, "tracked.txt"), "w") as file:
        file.write("one\n")
    with open(os.path.join(directory, ".gitignore"), "w") as file:
        file.write("/build/\n")
    git(directory, "add", ".")
    git(directory, "commit", "-q", "-m", "one")
    return git(directory, "rev-parse", "HEAD")[:7]


def write(path, text="x\n"):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as file:
        file.write(text)


class SourceRevision(unittest.TestCase):
    def setUp(self):
        scratch = tempfile.TemporaryDirectory()
        self.addCleanup(scratch.cleanup)
        self.scratch = scratch.name
        self.checkout = os.path.join(self.scratch, "checkout")
        os.mkdir(self.checkout)
        self.header = os.path.join(self.scratch, "out", "source_revision.h")
        self.source_date = os.path.join(self.scratch, "out", "source-date-epoch")

    def run_script(self, source_dir=None, **variables):
        return subprocess.run(
            ["cmake", f"-DSOURCE_DIR={source_dir or self.checkout}", "-DVERSION=1.0.0",
             f"-DHEADER={self.header}", f"-DSOURCE_DATE={self.source_date}",
             "-P", script()],
            capture_output=True, text=True, env=environment(**variables), timeout=60)

    def recorded(self, **variables):
        """(the product version, the source date) the script records."""
        result = self.run_script(**variables)
        self.assertEqual(result.returncode, 0, result.stderr)
        with open(self.header) as file:
            header = file.read()
        with open(self.source_date) as file:
            source_date = file.read()
        prefix = '#define TORVANEL_PRODUCT_VERSION "'
        lines = [line for line in header.splitlines() if line.startswith(prefix)]
        self.assertEqual(len(lines), 1, header)
        return lines[0][len(prefix):-1], source_date

    def test_names_the_source_and_its_date(self):
        def clean(checkout):
            pass

        def tracked_file_changed(checkout):
            write(os.path.join(checkout, "tracked.txt"), "two\n")

        def file_added(checkout):
            write(os.path.join(checkout, "new.txt"))

        def ignored_file_added(checkout):
            write(os.path.join(checkout, "build", "Torvanel.exe"))

        date = f"{COMMIT_TIME}\n"
        cases = [
            # the checkout's state, SOURCE_DATE_EPOCH, product version, source date
            (clean, None, "1.0.0 (commit {})", date),
            (tracked_file_changed, None, "1.0.0 (commit {}, modified)", date),
            (file_added, None, "1.0.0 (commit {}, modified)", date),
            (ignored_file_added, None, "1.0.0 (commit {})", date),
            (clean, "1234567890", "1.0.0 (commit {})", "1234567890\n"),
            (clean, "", "1.0.0 (commit {})", date),
        ]
        for change, epoch, version, source_date in cases:
            with self.subTest(change.__name__, SOURCE_DATE_EPOCH=epoch):
                with tempfile.TemporaryDirectory(dir=self.scratch) as checkout:
                    self.checkout = checkout
                    commit = repository(checkout)
                    change(checkout)
                    variables = {} if epoch is None else {"SOURCE_DATE_EPOCH": epoch}
                    self.assertEqual(self.recorded(**variables),
                                     (version.format(commit), source_date))

    def test_without_a_checkout_of_its_own_the_commit_is_unknown(self):
        inside_another = os.path.join(self.scratch, "outer", "checkout")
        os.makedirs(inside_another)
        repository(os.path.dirname(inside_another))
        no_commit_yet = os.path.join(self.scratch, "empty")
        os.mkdir(no_commit_yet)
        git(no_commit_yet, "init", "-q")
        cases = [
            # where, SOURCE_DATE_EPOCH, source date
            (self.checkout, None, "\n"),
            (inside_another, None, "\n"),
            (no_commit_yet, None, "\n"),
            (self.checkout, "1234567890", "1234567890\n"),
        ]
        for checkout, epoch, source_date in cases:
            with self.subTest(checkout=os.path.relpath(checkout, self.scratch),
                              SOURCE_DATE_EPOCH=epoch):
                self.checkout = checkout
                variables = {} if epoch is None else {"SOURCE_DATE_EPOCH": epoch}
                self.assertEqual(self.recorded(**variables),
                                 ("1.0.0 (commit unknown)", source_date))

    def test_refuses_a_source_date_that_is_not_a_number(self):
        repository(self.checkout)
        for epoch in ("yesterday", "-1", "1.5"):
            with self.subTest(SOURCE_DATE_EPOCH=epoch):
                result = self.run_script(SOURCE_DATE_EPOCH=epoch)
                self.assertNotEqual(result.returncode, 0)
                self.assertIn(f"SOURCE_DATE_EPOCH={epoch}: not a number", result.stderr)

    def test_rewrites_only_what_changed(self):
        repository(self.checkout)
        self.recorded()
        # Back-dated, so that any rewrite shows in the times.
        for path in (self.header, self.source_date):
            os.utime(path, (1, 1))
        self.recorded()
        self.assertEqual([os.stat(p).st_mtime for p in (self.header, self.source_date)],
                         [1, 1], "rewritten though nothing changed")
        git(self.checkout, "commit", "-q", "--allow-empty", "-m", "two")
        version, _ = self.recorded()
        self.assertEqual(version, f"1.0.0 (commit {git(self.checkout, 'rev-parse', 'HEAD')[:7]})")
        self.assertNotEqual(os.stat(self.header).st_mtime, 1)


if __name__ == "__main__":
    run_tests.main(__doc__, ARGUMENTS, project="the project's folder")
