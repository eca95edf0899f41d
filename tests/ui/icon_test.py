#!/usr/bin/env python3
"""The icon as built: exactly a 16, a 32 and a 48 pixel image, each the
picture its drawing in icon.txt shows, the 32 pixel one byte for byte the
first one drawn; and the executable carries those images.

Usage: icon_test.py <icon.txt> <torvanel.ico> [<Torvanel.exe>]

The images are decoded here from their bits, not rebuilt with make_icon.py,
so that a fault in the encoder cannot hide itself. The executable is read
with the release checks' reader (harness/pe_resources.py).
"""

import argparse
import hashlib
import os
import struct
import unittest

import make_icon  # beside icon.txt: its legend and drawings
import pefile

import pe_resources
import run_tests

ARGUMENTS = argparse.Namespace()

SIZES = [16, 32, 48]
# SHA-256 of the first 32 x 32 image (header, palette, colour bits and
# mask), from when the icon had no other size.
FIRST_32_PIXEL_IMAGE = "424e2dc64f0b507b1ca47d2cfb6b65c65c98e180ad84e8165509266f7a26671f"


def read_ico(data):
    """Returns [(size, image bytes)] in the order of the directory."""
    reserved, kind, count = struct.unpack_from("<HHH", data, 0)
    assert (reserved, kind) == (0, 1), "not an icon file"
    images = []
    for index in range(count):
        width, height, colours, _, planes, bits, size, offset = struct.unpack_from(
            "<BBBBHHII", data, 6 + 16 * index)
        assert width == height, f"image {index} is {width} x {height}"
        assert (colours, planes, bits) == (16, 1, 4), f"image {index}: not 16 colours"
        assert offset + size <= len(data), f"image {index} runs past the file"
        images.append((width, data[offset:offset + size]))
    return images


def decode(image):
    """Returns rows of (palette index, transparent) pairs, top row first."""
    (header_size, width, height, planes, bits, compression, _, _, _, colours,
     _) = struct.unpack_from("<IiiHHIIiiII", image, 0)
    assert (header_size, planes, bits, compression) == (40, 1, 4, 0)
    assert height == 2 * width, "the height must cover the mask as well"
    palette = [tuple(image[40 + 4 * i:43 + 4 * i][::-1]) for i in range(colours)]
    assert palette == list(make_icon.PALETTE), "not the VGA palette"
    colour_stride = (width * 4 + 31) // 32 * 4
    mask_stride = (width + 31) // 32 * 4
    colour_start = 40 + 4 * colours
    mask_start = colour_start + colour_stride * width
    assert len(image) == mask_start + mask_stride * width, "image size"
    rows = []
    for y in reversed(range(width)):  # stored bottom row first
        colour_row = image[colour_start + y * colour_stride:]
        mask_row = image[mask_start + y * mask_stride:]
        rows.append([((colour_row[x // 2] >> (4 if x % 2 == 0 else 0)) & 0xF,
                      bool(mask_row[x // 8] >> (7 - x % 8) & 1)) for x in range(width)])
    return rows


def drawn(legend, rows):
    """What the text shows, in decode()'s terms."""
    return [[(0, True) if c == make_icon.TRANSPARENT else (legend[c], False) for c in row]
            for row in rows]


def first_difference(decoded, expected):
    """Where two pictures first differ, in words; None if they do not.
    (assertEqual's own report on thousands of pixels takes minutes.)"""
    if len(decoded) != len(expected):
        return f"{len(decoded)} rows, {len(expected)} drawn"
    for y, (got, want) in enumerate(zip(decoded, expected)):
        for x, (pixel, drawn_pixel) in enumerate(zip(got, want)):
            if pixel != drawn_pixel:
                return (f"row {y}, column {x}: (colour, transparent) {pixel} in the "
                        f"icon, {drawn_pixel} drawn")
    return None


class IconTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        with open(ARGUMENTS.ico, "rb") as f:
            cls.images = read_ico(f.read())
        with open(ARGUMENTS.icon_txt, encoding="utf-8") as f:
            cls.legend, cls.drawings = make_icon.parse(f.read(), ARGUMENTS.icon_txt)

    def test_holds_exactly_16_32_and_48_pixel_images(self):
        self.assertEqual([size for size, _ in self.images], SIZES)

    def test_the_32_pixel_image_is_the_one_shipped_before(self):
        image = dict(self.images)[32]
        self.assertEqual(hashlib.sha256(image).hexdigest(), FIRST_32_PIXEL_IMAGE)

    def test_each_image_is_its_drawing(self):
        drawings = {len(rows): rows for rows in self.drawings}
        for size, image in self.images:
            with self.subTest(size=size):
                self.assertIsNone(first_difference(decode(image),
                                                   drawn(self.legend, drawings[size])))

    def test_the_executable_carries_the_three_images(self):
        if not ARGUMENTS.exe:
            self.skipTest("no executable given")
        with open(ARGUMENTS.exe, "rb") as f:
            carried = pe_resources.icon_group(pefile.PE(data=f.read()), "MAINICON")
        self.assertIsNotNone(carried, "no icon group MAINICON")
        self.assertEqual(sorted(carried), sorted(self.images))


if __name__ == "__main__":
    run_tests.main(__doc__, ARGUMENTS, icon_txt="the icon's drawings, icon.txt",
                   ico="the built torvanel.ico",
                   exe={"nargs": "?", "help": "Torvanel.exe, which carries it"})
