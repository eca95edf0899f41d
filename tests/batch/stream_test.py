#!/usr/bin/env python3
"""calc-batch as a stream: answers come while its input is still open, lines
that straddle its reads come out whole, and a huge line is still one case.

Usage: stream_test.py [RUNNER...] CALC_BATCH

Every wait has a deadline, so a calc-batch that holds its answers back fails
the test instead of hanging it.
"""

import argparse
import os
import select
import subprocess
import threading
import time
import unittest

import run_tests
from machine_contract import needs_hardware_x87
from polling import patience

HERE = os.path.dirname(os.path.abspath(__file__))
ARGUMENTS = argparse.Namespace()
# Wine may take a while to start; inside the emulated PC, the machine's times
# as long.
DEADLINE_SECONDS = patience(60)


def read_file(name):
    with open(os.path.join(HERE, name), "rb") as f:
        return f.read()


class CalcBatch:
    """calc-batch with a pipe at each end."""

    def __init__(self):
        self.process = subprocess.Popen(
            ARGUMENTS.command, stdin=subprocess.PIPE, stdout=subprocess.PIPE, bufsize=0)
        self.received = b""

    def send(self, data):
        # The pipe is unbuffered: a write may take only part of the data.
        view = memoryview(data)
        while view:
            view = view[self.process.stdin.write(view):]

    def send_in_background(self, data):
        def write_and_close():
            self.send(data)
            self.process.stdin.close()

        writer = threading.Thread(target=write_and_close, daemon=True)
        writer.start()
        return writer

    def receive_until(self, done, what):
        """Reads until done(received) holds, or fails at the deadline."""
        deadline = time.monotonic() + DEADLINE_SECONDS
        out = self.process.stdout.fileno()
        while not done(self.received):
            left = deadline - time.monotonic()
            ready, _, _ = select.select([out], [], [], max(left, 0))
            if not ready:
                self.process.kill()
                self.process.wait()
                raise AssertionError(
                    f"no {what} within {DEADLINE_SECONDS:g} s; "
                    f"received so far: {self.received[-200:]!r}")
            chunk = os.read(out, 1 << 16)
            if not chunk:
                break
            self.received += chunk
        return self.received

    def finish(self):
        """Waits for the end of output and the exit status."""
        self.receive_until(lambda _: False, "end of output")
        self.process.stdout.close()
        try:
            return self.process.wait(timeout=DEADLINE_SECONDS)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
            raise


class StreamTest(unittest.TestCase):
    def test_answers_each_line_while_input_stays_open(self):
        batch = CalcBatch()
        try:
            batch.send(b",\t0\t0\t-45\t10\t0\t45\n")
            self.assertEqual(
                batch.receive_until(lambda got: got.endswith(b"\n"),
                                    "answer to the first line"),
                b"point\tx: 5 z: 5\n")
            batch.send(b",\t0\t0\t0\t0\t0\t0\n")
            self.assertEqual(
                batch.receive_until(lambda got: got.count(b"\n") == 2,
                                    "answer to the second line"),
                b"point\tx: 5 z: 5\nzero-angle\n")
        finally:
            if not batch.process.stdin.closed:
                batch.process.stdin.close()
        self.assertEqual(batch.finish(), 0)
        self.assertEqual(batch.received, b"point\tx: 5 z: 5\nzero-angle\n")

    @needs_hardware_x87  # some expected answers are a processor's
    def test_lines_across_reads_come_out_whole(self):
        # The worked examples, many times over: far more than one read, so
        # lines, escapes and CRLF ends fall across every kind of boundary.
        repeats = 2000
        batch = CalcBatch()
        writer = batch.send_in_background(read_file("calculate.cases") * repeats)
        self.assertEqual(batch.finish(), 0)
        writer.join()
        expected = read_file("calculate.expected") * repeats
        self.assertEqual(len(batch.received), len(expected))
        self.assertTrue(batch.received == expected, "output differs")

    @needs_hardware_x87  # some expected answers are a processor's
    def test_ten_megabyte_field_is_one_case(self):
        # The last line has no line feed and still counts.
        huge = b"0" * (10 << 20)
        batch = CalcBatch()
        writer = batch.send_in_background(
            b",\t" + huge + b"\t0\t-45\t10\t0\t45\r\n" + b",\t0\t0\t-45\t5\t0\t45")
        self.assertEqual(batch.finish(), 0)
        writer.join()
        self.assertEqual(batch.received, b"point\tx: 5 z: 5\npoint\tx: 2 z: 2\n")


if __name__ == "__main__":
    run_tests.main(__doc__, ARGUMENTS, command={
        "nargs": "+", "help": "calc-batch, after the runner that runs it if any"})
