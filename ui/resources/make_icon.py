#!/usr/bin/env python3
"""Builds the program's .ico from its text drawings.

Usage: make_icon.py <icon.txt> <out.ico>

The text holds one drawing for each size of the icon, each a block of N rows
of N characters, one per pixel; '.' is transparent. Legend lines ("K = 0
black") come first and map the other characters to indices of the 16-colour
palette below. Blank lines and lines starting with '#' are comments, and they
end a drawing. The output holds one 4 bits per pixel image for each drawing,
smallest first: the oldest icon format, which every version of Windows reads.
Each size is drawn for itself, so that Windows need not scale one.
"""

import re
import struct
import sys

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

BITS_PER_PIXEL = 4

LEGEND_LINE = re.compile(r"^(\S)\s*=\s*(\d+)\b")


class DrawingError(Exception):
    pass


def parse(text, name):
    """Returns (legend, drawings): legend maps characters to palette indices,
    and drawings are lists of rows, smallest first."""
    legend = {}
    drawings = []
    current = None  # the rows of the drawing being read, and where it began
    for number, line in enumerate(text.splitlines(), start=1):
        where = f"{name}:{number}"
        line = line.rstrip()
        if not line or line.startswith("#"):
            current = None
            continue
        entry = LEGEND_LINE.match(line)
        if entry:
            char, index = entry.group(1), int(entry.group(2))
            if drawings:
                raise DrawingError(f"{where}: legend line after a drawing")
            if char == TRANSPARENT or char == "#":
                raise DrawingError(f"{where}: '{char}' cannot be a colour")
            if char in legend:
                raise DrawingError(f"{where}: '{char}' is defined twice")
            if index >= len(PALETTE):
                raise DrawingError(f"{where}: palette index {index} is not below {len(PALETTE)}")
            legend[char] = index
            continue
        for column, char in enumerate(line, start=1):
            if char != TRANSPARENT and char not in legend:
                raise DrawingError(f"{where}:{column}: '{char}' is not in the legend")
        if current is None:
            current = (where, [])
            drawings.append(current)
        elif len(line) != len(current[1][0]):
            raise DrawingError(f"{where}: row has {len(line)} characters, "
                               f"the rows above {len(current[1][0])}")
        current[1].append(line)
    if not drawings:
        raise DrawingError(f"{name}: no drawing")
    sizes = set()
    for where, rows in drawings:
        size = len(rows[0])
        if len(rows) != size:
            raise DrawingError(f"{where}: the drawing has {len(rows)} rows of {size} pixels, "
                               "not a square")
        # The mask packs eight pixels a byte; an icon directory entry has a
        # byte for the size.
        if size % 8 or size > 255:
            raise DrawingError(f"{where}: {size} pixels is not a multiple of 8 below 256")
        if size in sizes:
            raise DrawingError(f"{where}: a second {size} x {size} drawing")
        sizes.add(size)
    return legend, sorted((rows for _, rows in drawings), key=len)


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


def build_image(legend, rows):
    """One image of the icon, as an icon resource holds it: a bitmap header,
    the palette, the colour image and the transparency mask."""
    size = len(rows)
    # Bitmaps are stored bottom row first.
    bottom_up = list(reversed(rows))
    # Transparent pixels are black in the colour image and set in the mask,
    # so that the screen shows through unchanged (AND with 1, XOR with 0).
    xor = b"".join(pack_bits([legend.get(c, 0) for c in row], 4) for row in bottom_up)
    mask = b"".join(pack_bits([int(c == TRANSPARENT) for c in row], 1) for row in bottom_up)
    palette = b"".join(struct.pack("<4B", b, g, r, 0) for r, g, b in PALETTE)

    # The height covers both the colour image and the mask.
    header = struct.pack("<IiiHHIIiiII", 40, size, 2 * size, 1, BITS_PER_PIXEL,
                         0, len(xor) + len(mask), 0, 0, len(PALETTE), 0)
    return header + palette + xor + mask


def build_ico(legend, drawings):
    images = [build_image(legend, rows) for rows in drawings]
    icondir = struct.pack("<HHH", 0, 1, len(images))
    entry_size = 16
    offset = len(icondir) + entry_size * len(images)
    entries = b""
    for rows, image in zip(drawings, images):
        size = len(rows)
        entries += struct.pack("<BBBBHHII", size, size, len(PALETTE), 0, 1, BITS_PER_PIXEL,
                               len(image), offset)
        offset += len(image)
    assert len(entries) == entry_size * len(images)
    return icondir + entries + b"".join(images)


def main(argv):
    if len(argv) != 3:
        print(f"usage: {argv[0]} <icon.txt> <out.ico>", file=sys.stderr)
        return 2
    source, target = argv[1], argv[2]
    try:
        with open(source, encoding="utf-8") as f:
            legend, drawings = parse(f.read(), source)
    except (OSError, DrawingError) as error:
        print(f"make_icon: {error}", file=sys.stderr)
        return 1
    data = build_ico(legend, drawings)
    # Everything is checked before the output is opened: a bad drawing leaves
    # no fresh-looking .ico that the build would then take as up to date.
    with open(target, "wb") as f:
        f.write(data)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
