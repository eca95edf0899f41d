#!/usr/bin/env python3
"""Writes a large, fixed set of calc-batch cases to standard output.

Usage: make_cases.py [--read] [--seed N] [--count N] > cases

  --count N  the number of lines (default 1,000,000)
  --seed N   the seed (default 1); the same seed gives the same bytes
  --read     lines for `calc-batch --read` (SEP<TAB>TEXT) instead

The cases reach every outcome: points, each refusal (not-numbers, zero-angle,
equal-slopes), overflow, invalid and bad-case, and with --read both numbers
and fail. They hold what users and files throw at a number reader: thousands
of digits, hundreds of zeros, exponents about the 500 cut-off, spaces and
signs, escaped and raw control bytes, empty fields, CRLF line ends, and
separators from "," and "." to a space, a digit, "e", a tab and NUL. A few
lines carry fields of hundreds of kilobytes. The decimals of the correctly
rounded corpus in tests/data/decimal-to-double, hard to round, come first
with --read and stand in for positions now and then.

Only random.Random.random() is drawn on: Python keeps its sequence for a
given seed from one version to the next.
"""

import argparse
import os
import random
import sys

# Decimals whose rounding to a double is hard (a digit string just beside a
# halfway point): where builds would round twice or differ, they show it.
HARD_DECIMALS = os.path.join(os.path.dirname(os.path.abspath(__file__)),
                             os.pardir, "tests", "data", "decimal-to-double")

# Stands for the line's decimal separator in the field templates below. The
# byte never occurs in a case of its own.
MARK = b"\x01"


class Draw:
    """Choices from one seeded sequence."""

    def __init__(self, seed):
        self.random = random.Random(seed).random
        # Digits are sliced from one long random string: drawn one by one,
        # the long texts would take most of the run.
        self.digit_stock = "".join(
            "%015d" % int(self.random() * 1e15) for _ in range(800))

    def below(self, n):
        return int(self.random() * n)

    def pick(self, items):
        return items[int(self.random() * len(items))]

    def chance(self, p):
        return self.random() < p

    def digits(self, count, first="0123456789"):
        """`count` random digits, the first of them one of `first`."""
        if count == 0:
            return b""
        stock = self.digit_stock
        while len(stock) < count:
            stock += stock
        start = self.below(len(stock) - count + 1)
        return (self.pick(first) + stock[start + 1:start + count]).encode()


def escape(raw, draw):
    """Writes raw field bytes with calc-batch's escapes; printable bytes are
    now and then escaped too, in either case of hex digit."""
    out = bytearray()
    for byte in raw:
        if byte == 0x5C:
            out += b"\\\\"
        elif byte == 0x09:
            out += b"\\t"
        elif byte == 0x0A:
            out += b"\\n"
        elif byte == 0x0D and draw.chance(0.5):
            out += b"\\r"
        elif byte < 0x20 or byte >= 0x7F or draw.chance(0.02):
            out += (b"\\x%02X" if draw.chance(0.5) else b"\\x%02x") % byte
        else:
            out.append(byte)
    return bytes(out)


# Separators as they stand in a case (escaped where they must be), most of
# them the two real ones.
SEPARATORS = ([b","] * 12 + [b"."] * 8 + [
    b"\\x2C", b"\\x2e", b" ", b"e", b"E", b"-", b"+", b"0", b"5", b"\\t",
    b"\\\\", b"\\x00", b"\\xFF", b"\xff", b"'", b"\\n", b"\\r", b"/", b"\x00",
])


def ordinary_number(draw, integer_digits, fraction_digits):
    sign = draw.pick([b"", b"", b"", b"-", b"+"])
    integer = draw.digits(draw.below(integer_digits + 1))
    fraction = draw.digits(draw.below(fraction_digits + 1))
    if fraction or not integer or draw.chance(0.05):
        text = sign + integer + MARK + fraction
    else:
        text = sign + integer
    if draw.chance(0.1):
        text += draw.pick([b"e", b"E"]) + draw.pick([b"", b"-", b"+"]) + \
            draw.digits(draw.below(3))
    if draw.chance(0.05):
        text = b" " * draw.below(4) + text + b" " * draw.below(4)
    return text


def positions(draw):
    """Coordinates a user might type."""
    return [ordinary_number(draw, 5, 3) for _ in range(4096)]


def angles(draw):
    """Facing angles, none of them zero."""
    out = []
    while len(out) < 4096:
        text = draw.pick([b"", b"-"]) + draw.digits(1 + draw.below(3), "123456789")
        if draw.chance(0.5):
            text += MARK + draw.digits(1 + draw.below(4))
        out.append(text)
    return out


def zeros(draw):
    """Every spelling of a zero angle, and values that read as zero."""
    fixed = [
        b"0", b"-0", b"+0", MARK, b"-" + MARK, b"+" + MARK, b"0" + MARK,
        MARK + b"0", b"0" + MARK + b"000", b"00000", b"0e5", b"0E-499",
        b"0e499", b"1e-499", b"-1e-400", b"  0  ", b"\\x30", b"0" * 300,
        MARK + b"0" * 300, b"0" * 200 + MARK + b"0" * 200 + b"e499",
        b"0" + MARK + b"0" * 400 + b"1e-99",
    ]
    return fixed + [b"0" * draw.below(40) + MARK * draw.below(2) +
                    b"0" * draw.below(40) for _ in range(64)]


def hostile_numbers(draw):
    """Long, padded and borderline texts, most of which still read. The
    longest are the rarest, so that a million cases stay tens of megabytes."""
    out = []
    for _ in range(2048):
        kind = draw.below(8)
        long = draw.chance(0.04)
        if kind == 0:  # many digits
            out.append(draw.digits(20 + draw.below(3000 if long else 60)))
        elif kind == 1:  # a long fraction
            out.append(draw.digits(draw.below(3)) + MARK +
                       draw.digits(20 + draw.below(3000 if long else 60)))
        elif kind == 2:  # hundreds of zeros before the digits that count
            most = 800 if long else 40
            out.append(b"0" * draw.below(most) + MARK + b"0" * draw.below(most) +
                       draw.digits(1 + draw.below(30), "123456789"))
        elif kind == 3:  # exponents about the cut-off at 500
            exponent = 480 + draw.below(40)
            out.append(draw.pick([b"1", b"9", b"0" + MARK + b"0001", b"1" + MARK + b"5"]) +
                       draw.pick([b"e", b"E"]) + draw.pick([b"", b"+", b"-"]) +
                       b"0" * draw.below(3) + str(exponent).encode())
        elif kind == 4:  # digits that push a small exponent back into range
            zeros_count = 300 + draw.below(300) if long else 20 + draw.below(40)
            out.append(MARK + b"0" * zeros_count + b"1e" +
                       str(zeros_count - draw.below(10)).encode())
        elif kind == 5:  # near the double's limits
            out.append(draw.pick([
                b"1" + MARK + b"7976931348623157e308",
                b"1" + MARK + b"7976931348623158e308",
                b"1" + MARK + b"797693134862315807e308",
                b"2" + MARK + b"2250738585072014e-308",
                b"4" + MARK + b"9406564584124654e-324",
                b"2" + MARK + b"4703282292062328e-324",
                b"2" + MARK + b"4703282292062327e-324",
                b"9007199254740993", b"9223372036854775807",
                b"9223372036854775808", b"-9223372036854775809",
            ]))
        elif kind == 6:  # spaces and signs
            out.append(b" " * draw.below(40) + draw.pick([b"", b"-", b"+"]) +
                       draw.digits(1 + draw.below(8)) + b" " * draw.below(40))
        else:  # escaped spellings of ordinary digits
            raw = draw.digits(1 + draw.below(6))
            out.append(b"".join(b"\\x%02x" % d if draw.chance(0.5) else bytes([d])
                                for d in raw))
    return out


def garbage(draw):
    """Texts that are not numbers, with any separator."""
    fixed = [
        b"", b" ", b"    ", b"-", b"+", b"--1", b"+-1", b"-+1", b"1-2", b"1 2",
        b"1+", b"e", b"e5", b"E", b"1e5e5", b"1ee5", b"1e500", b"1e0500",
        b"1e309", b"-1e309", b"1" + b"0" * 400, b"NaN", b"nan", b"inf",
        b"-INF", b"0x10", b"1,5.5", b"1.5,5", b"\\x00", b"\\xff", b"\xff",
        b"\x00", b"\x001", b"1\x00", b"\\t1", b"1\\t", b"\\n", b"\\r", b"\r",
        b"1\r", b"\xef\xbc\x91", b"\xd9\xab", b"abc", b"12abc", b"1_000",
        MARK + MARK, b"1" + MARK + b"2" + MARK + b"3", MARK + b"e5",
        b"-" + MARK + b"e", b"1 e5", b"1e 5", b"1e-5-", b"\\\\", b"\"1\"",
        b"1\xa0", b"\xa01", b"(1)", b"1/2", b"%1",
    ]
    generated = []
    for _ in range(256):
        raw = bytes(draw.below(256) for _ in range(1 + draw.below(12)))
        generated.append(escape(raw, draw))  # MARK, too, comes out escaped
    return fixed + generated


def huge_positions(draw):
    """Positions whose crossings go beyond the double or 64-bit range."""
    return [b"1e308", b"9e307", b"1e300", b"-1e308", b"1" + b"0" * 307,
            b"1" + MARK + b"7976931348623157e308", b"1e19", b"1e20", b"-9e18",
            b"5e18", b"1e250"] + [
        b"1e" + str(280 + draw.below(29)).encode() for _ in range(32)]


def huge_angles(draw):
    """Angles too big for the tangent."""
    return [b"6e20", b"5" + MARK + b"28e20", b"5" + MARK + b"3e20", b"1e21",
            b"-7e25", b"1e300", b"-1e308", b"5" + MARK + b"27e20",
            b"5" + MARK + b"279e20"] + [
        draw.digits(21 + draw.below(280), "56789") for _ in range(32)]


def fast_path_number(draw):
    """Up to 16 digits times a power of ten within 10^22: a conversion may
    take these in one floating-point step, which rounds twice where it runs
    with more than a double's precision (one case in a few thousand)."""
    exponent = 1 + draw.below(22)
    sign = b"-" if draw.chance(0.5) else b""
    return (draw.digits(15 + draw.below(2), "123456789") + b"e" + sign +
            str(exponent).encode())


def hard_decimals():
    """Every decimal of the correctly rounded corpus, its "." a MARK."""
    numbers = []
    for name in sorted(os.listdir(HARD_DECIMALS)):
        if name.endswith(".txt"):
            with open(os.path.join(HARD_DECIMALS, name), "rb") as corpus:
                numbers += [line.split()[3].replace(b".", MARK)
                            for line in corpus if len(line.split()) == 4]
    return numbers


class Pools:
    def __init__(self, draw):
        self.hard = hard_decimals()
        self.positions = positions(draw)
        self.angles = angles(draw)
        self.zeros = zeros(draw)
        self.hostile = hostile_numbers(draw)
        self.garbage = garbage(draw)
        self.huge_positions = huge_positions(draw)
        self.huge_angles = huge_angles(draw)
        self.any_text = (self.positions + self.angles + self.zeros +
                         self.hostile + self.garbage + self.huge_positions +
                         self.huge_angles)


def near_angles(draw):
    """Two angles a hair apart: their lines cross far away."""
    whole = draw.digits(1 + draw.below(2), "123456789")
    first = draw.pick([b"", b"-"]) + whole
    second = first + MARK + b"0" * draw.below(14) + draw.digits(1, "123456789")
    return (first, second) if draw.chance(0.5) else (second, first)


def calculate_fields(draw, pools):
    """The six fields of one case; the kind of case is drawn first."""
    # Called a million times: choices are spelled out rather than calls.
    r = draw.random
    positions, angles = pools.positions, pools.angles
    fields = [positions[int(r() * len(positions))],
              positions[int(r() * len(positions))],
              angles[int(r() * len(angles))],
              positions[int(r() * len(positions))],
              positions[int(r() * len(positions))],
              angles[int(r() * len(angles))]]
    kind = r() * 100
    if kind < 40:  # an ordinary case: most give a point
        pass
    elif kind < 45:  # a position that is hard to round
        fields[draw.pick([0, 1, 3, 4])] = draw.pick(pools.hard)
    elif kind < 55:  # one field that is no number
        fields[draw.below(6)] = draw.pick(pools.garbage)
    elif kind < 61:  # a zero angle
        fields[draw.pick([2, 5])] = draw.pick(pools.zeros)
        if draw.chance(0.2):
            fields[draw.pick([2, 5])] = draw.pick(pools.zeros)
    elif kind < 67:  # the same angle twice
        fields[5] = fields[2]
    elif kind < 75:  # lines almost parallel, far out: overflow or invalid
        fields[2], fields[5] = near_angles(draw)
        fields[draw.pick([0, 1, 3, 4])] = draw.pick(pools.huge_positions)
    elif kind < 79:  # an angle beyond the tangent's reach
        fields[draw.pick([2, 5])] = draw.pick(pools.huge_angles)
    elif kind < 97:  # hostile texts anywhere
        for _ in range(1 + draw.below(3)):
            fields[draw.below(6)] = draw.pick(pools.hostile)
    else:  # anything at all
        fields = [draw.pick(pools.any_text) for _ in range(6)]
    return fields


def bad_case(draw, fields, separator):
    """A line calc-batch cannot split into its fields."""
    kind = draw.below(7)
    if kind == 0:
        return b"\t".join([separator] + fields[:-1])  # a field short
    if kind == 1:
        return b"\t".join([separator] + fields + [b"7"])  # a field too many
    if kind == 2:
        return b"\t".join([separator * 2] + fields)  # a two-byte separator
    if kind == 3:
        return b"\t".join([b""] + fields)  # no separator
    if kind == 4:
        return b""  # an empty line
    broken = draw.pick([b"\\q", b"\\x3", b"\\xZZ", b"\\x", b"\\", b"\\X41",
                        b"\\T", b"\\0"])
    index = draw.below(len(fields))
    fields = list(fields)
    fields[index] = fields[index] + broken if kind == 5 else broken + fields[index]
    return b"\t".join([separator] + fields)


def giant_line(draw, read_mode, number):
    """One of a few lines whose field runs to hundreds of kilobytes."""
    size = 200_000 + draw.below(800_000)
    text = [b"0" * size,
            b"0," + draw.digits(size),
            b"," + b"0" * size + b"1e" + str(size - 3).encode(),
            draw.digits(size) + b",5"][number % 4]
    if read_mode:
        return b",\t" + text
    return b",\t" + text + b"\t0\t-45\t10\t0\t45"


def generate(count, seed, read_mode):
    """Yields the cases in blocks of bytes, each line ending in LF or CRLF."""
    draw = Draw(seed)
    pools = Pools(draw)
    # Where the giant lines go, and which kind each is.
    giants = {count * k // 5 + 7: k for k in range(1, 5) if count * k // 5 + 7 < count}
    r = draw.random
    block = []
    for number in range(count):
        separator = SEPARATORS[int(r() * len(SEPARATORS))]
        if number in giants:
            line = giant_line(draw, read_mode, giants[number])
        elif read_mode and number < len(pools.hard):
            separator = b".,"[number % 2:number % 2 + 1]
            line = separator + b"\t" + pools.hard[number]
        elif read_mode and r() < 0.3:
            line = separator + b"\t" + fast_path_number(draw)
        elif read_mode:
            if r() < 0.02:
                line = bad_case(draw, [draw.pick(pools.any_text)], separator)
            else:
                line = separator + b"\t" + draw.pick(pools.any_text)
        else:
            fields = calculate_fields(draw, pools)
            if r() < 0.02:
                line = bad_case(draw, fields, separator)
            else:
                line = b"\t".join([separator] + fields)
        block.append(line.replace(MARK, separator))
        block.append(b"\r\n" if r() < 0.05 else b"\n")
        if len(block) >= 20000:
            yield b"".join(block)
            block.clear()
    yield b"".join(block)


def main():
    parser = argparse.ArgumentParser(
        description="Writes a fixed set of calc-batch cases to standard output.")
    parser.add_argument("--count", type=int, default=1_000_000)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--read", action="store_true",
                        help="cases for calc-batch --read")
    options = parser.parse_args()
    out = sys.stdout.buffer
    for block in generate(options.count, options.seed, options.read):
        out.write(block)
    out.flush()


if __name__ == "__main__":
    main()
