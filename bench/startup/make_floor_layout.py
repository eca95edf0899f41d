#!/usr/bin/env python3
"""Writes the floor's window as the design file states it: a C header with
the form's client size, font and caption and a row for each control, in the
order Torvanel makes them. So the floor cannot drift from the window it is
the floor of.

Usage: make_floor_layout.py <main_form_layout.tsv> <out.h>

Columns are taken by the names in the file's header line (the last comment
line before the rows), in whatever order they stand.
"""

import os
import sys

# The design's classes as the floor makes them (startup_floor.c's kKinds).
KINDS = {"TGroupBox": "kGroupBox", "TEdit": "kEdit", "TLabel": "kLabel",
         "TButton": "kButton"}
COLUMNS = ("name", "class", "parent", "left", "top", "width", "height",
           "tab_order", "names", "font", "text")


def fail(message):
    sys.exit(f"make_floor_layout: {message}")


def read_rows(path):
    header, rows = None, []
    with open(path, encoding="utf-8") as file:
        for line in file:
            line = line.rstrip("\n")
            if line.startswith("#"):
                header = line[1:].strip().split("\t")
            elif line.strip():
                if header is None:
                    fail(f"{path}: no header line before the rows")
                missing = [c for c in COLUMNS if c not in header]
                if missing:
                    fail(f"{path}: no column {', '.join(missing)} in the header line")
                cells = line.split("\t")
                if len(cells) != len(header):
                    fail(f"{path}: {len(cells)} cells where the header names "
                         f"{len(header)}: {line!r}")
                rows.append(dict(zip(header, cells)))
    return rows


def in_creation_order(components):
    """Torvanel's order of making (platform/gui/forms.cpp, InCreationOrder):
    each parent before its children; among siblings first what neither takes
    the focus nor names a field, then the tab stops in tab order, each right
    after the label that names it."""
    ordered, parents = [], ["Form"]
    for parent in parents:
        siblings = [c for c in components if c["parent"] == parent]
        parents += [c["name"] for c in siblings]
        stops = sorted((c for c in siblings if c["tab_order"] != "-"),
                       key=lambda c: int(c["tab_order"]))
        others = [c for c in siblings if c["tab_order"] == "-"]
        stop_names = {c["name"] for c in stops}
        ordered += [c for c in others if c["names"] not in stop_names]
        for stop in stops:
            ordered += [c for c in others if c["names"] == stop["name"]]
            ordered.append(stop)
    if len(ordered) != len(components):
        lost = {c["name"] for c in components} - {c["name"] for c in ordered}
        fail(f"no parent to make {', '.join(sorted(lost))} in")
    return ordered


def wide(text):
    """A C wide string literal, ASCII only, whatever the compiler's charset."""
    out = []
    for character in text:
        if character in '"\\':
            out.append("\\" + character)
        elif " " <= character <= "~":
            out.append(character)
        else:
            out.append(f"\\u{ord(character):04x}")
    return 'L"' + "".join(out) + '"'


def font(column):
    face, height = column.rsplit(" ", 1)
    return face, int(height)


def header_text(rows, source):
    form = next((r for r in rows if r["name"] == "Form"), None)
    if form is None:
        fail(f"{source}: no row for the Form")
    components = [r for r in rows if r is not form]
    fonts = [font(form["font"])]
    for component in components:
        if component["font"] != "-" and font(component["font"]) not in fonts:
            fonts.append(font(component["font"]))
    ordered = in_creation_order(components)
    index = {c["name"]: i for i, c in enumerate(ordered)}

    lines = [f"/* Made by the build from {source} (make_floor_layout.py): the",
             " * window as designed at 96 dpi. Not to be edited. */",
             f"#define FLOOR_CAPTION {wide(form['text'])}",
             f"enum {{ kFormWidth96 = {int(form['width'])}, "
             f"kFormHeight96 = {int(form['height'])} }};",
             "static const FontRow kFonts[] = {"]
    lines += [f"    {{{wide(face)}, {height}}}," for face, height in fonts]
    lines += ["};", "static const ControlRow kControls[] = {"]
    for component in ordered:
        kind = KINDS.get(component["class"])
        if kind is None:
            fail(f"{component['name']}: no way to make a {component['class']}")
        parent = index.get(component["parent"], "kNoParent")
        face_index = 0 if component["font"] == "-" else fonts.index(
            font(component["font"]))
        numbers = ", ".join(str(int(component[c]))
                            for c in ("left", "top", "width", "height"))
        lines.append(f"    /* {component['name']} */ {{{kind}, {parent}, {numbers}, "
                     f"{wide(component['text'])}, {face_index}}},")
    lines.append("};")
    return "\n".join(lines) + "\n"


def main(arguments):
    if len(arguments) != 2:
        sys.exit(__doc__)
    source, output = arguments
    text = header_text(read_rows(source), os.path.basename(source))
    with open(output, "w", encoding="ascii", newline="\n") as file:
        file.write(text)


if __name__ == "__main__":
    main(sys.argv[1:])
