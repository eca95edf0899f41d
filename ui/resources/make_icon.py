#!/usr/bin/env python3
"""Builds the program's .ico from its text drawing.

Usage: make_icon.py <icon.txt> <out.ico>

The drawing is 32 rows of 32 characters, one per pixel; '.' is transparent.
Legend lines ("K = 0   black") map the other characters to indices of the
16-colour palette below. Blank lines and lines starting with '#' are comments.
The output holds one 32 x 32, 4 bits per pixel image: the oldest icon format,
which every version of Windows reads.
"""

import re
import struct
import sys

SIZE = 32
TRANSPARENT = "."

# The 16 colours of the VGA palette, in the order Windows uses for 4-bit
# bitmaps, as (red, green, blue).
PALETTE = [
    (0x00, 0x00, 0x00),  # 0 black
    (0x80, 0x00, 0x00),  # 1 dark red
    (0x00, 0x80, 0x00),  # 2 dark green
    (0x80, 0x80, 0x00),  # 3 dark yellow
    (0x00, 0x00, 0x80),  # 4 dark blue
    (0x80, 0x00, 0x80),  # 5 dark magenta
    (0x00, 0x80, 0x80),  # 6 dark cyan
    (0xC0, 0xC0, 0xC0),  # 7 light grey
    (0x80, 0x80, 0x80),  # 8 dark grey
    (0xFF, 0x00, 0x00),  # 9 red
    (0x00, 0xFF, 0x00),  # 10 green
    (0xFF, 0xFF, 0x00),  # 11 yellow
    (0x00, 0x00, 0xFF),  # 12 blue
    (0xFF, 0x00, 0xFF),  # 13 magenta
    (0x00, 0xFF, 0xFF),  # 14 cyan
    (0xFF, 0xFF, 0xFF),  # 15 white
]

LEGEND_LINE = re.compile(r"^(\S)\s*=\s*(\d+)\b")


class DrawingError(Exception):
    pass


def parse(text, name):
    """Returns (legend, rows): legend maps characters to palette indices."""
    legend = {}
    rows = []
    for number, line in enumerate(text.splitlines(), start=1):
        where = f"{name}:{number}"
        line = line.rstrip()
        if not line or line.startswith("#"):
            continue
        entry = LEGEND_LINE.match(line)
        if entry:
            char, index = entry.group(1), int(entry.group(2))
            if rows:
                raise DrawingError(f"{where}: legend line after the drawing")
            if char == TRANSPARENT or char == "#":
                raise DrawingError(f"{where}: '{char}' cannot be a colour")
            if char in legend:
                raise DrawingError(f"{where}: '{char}' is defined twice")
            if index >= len(PALETTE):
                raise DrawingError(f"{where}: palette index {index} is not below {len(PALETTE)}")
            legend[char] = index
            continue
        if len(line) != SIZE:
            raise DrawingError(f"{where}: row has {len(line)} characters, not {SIZE}")
        for column, char in enumerate(line, start=1):
            if char != TRANSPARENT and char not in legend:
                raise DrawingError(f"{where}:{column}: '{char}' is not in the legend")
        rows.append(line)
    if len(rows) != SIZE:
        raise DrawingError(f"{name}: the drawing has {len(rows)} rows, not {SIZE}")
    return legend, rows


def pack_bits(values, bits):
    """Packs small integers most significant first, padding each row to 32 bits."""
    out = bytearray()
    acc = 0
    count = 0
    for value in values:
        acc = (acc << bits) | value
        count += bits
        if count == 8:
            out.append(acc)
            acc = count = 0
    assert count == 0
    while len(out) % 4:
        out.append(0)
    return bytes(out)


def build_ico(legend, rows):
    # Bitmaps are stored bottom row first.
    bottom_up = list(reversed(rows))
    # Transparent pixels are black in the colour image and set in the mask,
    # so that the screen shows through unchanged (AND with 1, XOR with 0).
    xor = b"".join(pack_bits([legend.get(c, 0) for c in row], 4) for row in bottom_up)
    mask = b"".join(pack_bits([int(c == TRANSPARENT) for c in row], 1) for row in bottom_up)
    palette = b"".join(struct.pack("<4B", b, g, r, 0) for r, g, b in PALETTE)

    bits_per_pixel = 4
    # The height covers both the colour image and the mask.
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, 2 * SIZE, 1, bits_per_pixel,
                         0, len(xor) + len(mask), 0, 0, len(PALETTE), 0)
    image = header + palette + xor + mask

    icondir = struct.pack("<HHH", 0, 1, 1)
    entry_size = 16
    entry = struct.pack("<BBBBHHII", SIZE, SIZE, len(PALETTE), 0, 1, bits_per_pixel,
                        len(image), len(icondir) + entry_size)
    assert len(entry) == entry_size
    return icondir + entry + image


def main(argv):
    if len(argv) != 3:
        print(f"usage: {argv[0]} <icon.txt> <out.ico>", file=sys.stderr)
        return 2
    source, target = argv[1], argv[2]
    try:
        with open(source, encoding="utf-8") as f:
            legend, rows = parse(f.read(), source)
    except (OSError, DrawingError) as error:
        print(f"make_icon: {error}", file=sys.stderr)
        return 1
    data = build_ico(legend, rows)
    # Everything is checked before the output is opened: a bad drawing leaves
    # no fresh-looking .ico that the build would then take as up to date.
    with open(target, "wb") as f:
        f.write(data)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
