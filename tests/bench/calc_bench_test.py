#!/usr/bin/env python3
"""bench/calc_bench checks each answer before it times anything: with its
known answers it runs and exits 0; with one of them planted wrong, or
missing, the benchmark concerned is not timed and the program exits non-zero,
naming what it got.
"""

import argparse
import os
import subprocess
import tempfile
import unittest

import run_tests

ARGUMENTS = argparse.Namespace()


def known_answers():
    """The known answers file's rows, (benchmark, answer), comments left out."""
    with open(ARGUMENTS.known_answers, encoding="utf-8") as file:
        return [tuple(line.rstrip("\n").split("\t", 1)) for line in file
                if line.strip() and not line.startswith("#")]


class CalcBench(unittest.TestCase):
    def run_bench(self, rows, *arguments):
        with tempfile.TemporaryDirectory() as directory:
            answers = os.path.join(directory, "answers.tsv")
            with open(answers, "w", encoding="utf-8") as file:
                file.writelines(f"{name}\t{answer}\n" for name, answer in rows)
            # As short as the library allows: this checks answers, it measures nothing.
            return subprocess.run([ARGUMENTS.calc_bench, f"--known_answers={answers}",
                                   "--benchmark_min_time=0.001", *arguments],
                                  capture_output=True, text=True, timeout=300)

    def test_passes_with_its_known_answers(self):
        result = self.run_bench(known_answers())
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertNotIn("ERROR OCCURRED", result.stdout)

    def test_fails_where_a_known_answer_is_wrong_or_missing(self):
        rows = known_answers()
        self.assertTrue(rows)
        for planted in range(len(rows)):
            name, answer = rows[planted]
            wrong = rows[:planted] + [(name, answer + "0")] + rows[planted + 1:]
            missing = rows[:planted] + rows[planted + 1:]
            for case, known, error in (("wrong", wrong, f"wrong answer: {answer}, known"),
                                       ("missing", missing, "no known answer")):
                with self.subTest(benchmark=name, case=case):
                    result = self.run_bench(known, f"--benchmark_filter=^BM_{name}$")
                    self.assertNotEqual(result.returncode, 0, result.stdout)
                    self.assertIn(error, result.stdout)


if __name__ == "__main__":
    run_tests.main(__doc__, ARGUMENTS, calc_bench="bench/calc_bench",
                     known_answers="its known answers, bench/calc_bench_answers.tsv")
