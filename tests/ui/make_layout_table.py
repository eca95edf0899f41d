#!/usr/bin/env python3
"""Writes the layout file as the window tests in process take it: a C++
header of constant rows (tests/ui/layout_file.h's types), the font each
component is drawn in and the walk of Tab included. The file is read by the
tests' one reader of it, harness/design.py, which must be on
PYTHONPATH; so the tests in process and end to end hold the program to one
reading.

Usage: make_layout_table.py <main_form_layout.tsv> <out.h>
"""

import os
import sys

import design


wide = design.wide_literal


def narrow(text):
    if not text.isascii() or '"' in text or "\\" in text:
        raise ValueError(f"{text!r}: a name, parent or field of ASCII "
                         "letters and digits only")
    return f'"{text}"'


def font(face_and_height):
    face, height = face_and_height
    return f"Font{{{wide(face)}, {height}}}"


def component(layout, row):
    tab_order = "std::nullopt" if row.tab_order is None else str(row.tab_order)
    own_font = font(row.font) if row.font else "std::nullopt"
    return (f"    {{.name = {narrow(row.name)},\n"
            f"     .window_class = {wide(row.window_class)},\n"
            f"     .parent = {narrow(row.parent)},\n"
            f"     .bounds_96 = {{{row.left}, {row.top}, {row.width}, "
            f"{row.height}}},\n"
            f"     .tab_order = {tab_order},\n"
            f"     .tab_stop = {str(layout.is_tab_stop(row)).lower()},\n"
            f"     .names = {narrow(row.names or '')},\n"
            f"     .font = {own_font},\n"
            f"     .drawn_font = {font(layout.font_of(row))},\n"
            f"     .shrinks_to_fit = {str(row.shrinks_to_fit).lower()},\n"
            f"     .live_polite = {str(row.live == 'polite').lower()},\n"
            f"     .copy_item = {wide(row.copy_item or '')},\n"
            f"     .text = {wide(row.text)}}},")


def header_text(layout, source):
    form = layout.form
    lines = [f"// Made by the build from {source} (make_layout_table.py,",
             "// through harness/design.py). Not to be edited.",
             "#pragma once",
             "",
             "namespace layout_file {",
             "",
             f"inline constexpr Form kForm{{.window_class = "
             f"{wide(form.window_class)},",
             f"                            .client_width_96 = {form.width},",
             f"                            .client_height_96 = {form.height},",
             f"                            .font = {font(form.font)},",
             f"                            .caption = {wide(form.text)}}};",
             "",
             "inline constexpr Component kComponents[] = {"]
    lines += [component(layout, row) for row in layout.components]
    lines += ["};", "",
              "// The controls Tab walks through from the start, in order.",
              "inline constexpr std::string_view kTabWalk[] = {"]
    lines += [f"    {narrow(name)}," for name in layout.tab_walk()]
    lines += ["};", "", "}  // namespace layout_file"]
    return "\n".join(lines) + "\n"


def main(arguments):
    if len(arguments) != 2:
        sys.exit(__doc__)
    source, output = arguments
    try:
        text = header_text(design.Design(source), os.path.basename(source))
    except ValueError as error:
        sys.exit(f"make_layout_table: {error}")
    with open(output, "w", encoding="ascii", newline="\n") as file:
        file.write(text)


if __name__ == "__main__":
    main(sys.argv[1:])
