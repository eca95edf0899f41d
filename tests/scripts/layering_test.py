#!/usr/bin/env python3
"""Fails if an include breaks the project's layers.

The layers, lowest first; each folder may include its own headers and those
of the folders it lists, and nothing above:

    platform/rtl   portable run-time: no Windows header
    calc           the calculation: platform/rtl; no Windows header
    platform/gui   the Win32 half: platform/rtl
    tools          calc-batch: calc, platform/rtl
    ui             the program: calc, platform/gui, platform/rtl

Inside platform/gui the application object is the top: only application.*
includes its header, and everything else reaches it through the hooks it
installs. Tests, benchmarks and fuzzers stand above everything.
"""

import argparse
import os
import re
import unittest

import run_tests

ARGUMENTS = argparse.Namespace()

ALLOWED = {
    "platform/rtl": {"platform/rtl"},
    "calc": {"calc", "platform/rtl"},
    "platform/gui": {"platform/gui", "platform/rtl"},
    "tools": {"tools", "calc", "platform/rtl"},
    "ui": {"ui", "calc", "platform/gui", "platform/rtl"},
}
PORTABLE = {"platform/rtl", "calc"}
WINDOWS_HEADER = re.compile(
    r"^(windows|win\w+|commctrl|ole\w*|objbase|shellapi|shlobj|uxtheme|"
    r"dwmapi|io|direct|process)\.h$", re.IGNORECASE)
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.MULTILINE)


def layer_of(path):
    """The layer a project path belongs to, or None above them all."""
    return next((layer for layer in sorted(ALLOWED, key=len, reverse=True)
                 if path.startswith(layer + "/")), None)


def violations(root):
    for layer in ALLOWED:
        for directory, _, names in os.walk(os.path.join(root, layer)):
            for name in sorted(names):
                if not name.endswith((".h", ".cpp")):
                    continue
                path = os.path.relpath(os.path.join(directory, name), root)
                with open(os.path.join(root, path), encoding="utf-8") as source:
                    text = source.read()
                for bracket, header in INCLUDE.findall(text):
                    if bracket == "<":
                        if layer in PORTABLE and WINDOWS_HEADER.match(header):
                            yield f"{path}: Windows header <{header}> in {layer}"
                        continue
                    target = layer_of(header)
                    if target is not None and target not in ALLOWED[layer]:
                        yield f"{path}: {layer} includes {header} from {target}"
                    if (layer == "platform/gui" and
                            header == "platform/gui/application.h" and
                            not name.startswith("application.")):
                        yield (f"{path}: includes the application object, "
                               "which stands above the rest of platform/gui")


class Layering(unittest.TestCase):
    def test_every_include_points_down(self):
        found = list(violations(ARGUMENTS.project))
        self.assertEqual(found, [], "\n".join(found))


if __name__ == "__main__":
    run_tests.main(__doc__, ARGUMENTS, project="the project's folder")
