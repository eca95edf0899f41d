#!/usr/bin/env python3
"""Writes the floor's window as the layout file states it: a C header with
the form's client size, font and caption and a row for each control, in the
order Torvanel makes them. So the floor cannot drift from the window it is
the floor of. The file is read by the tests' one reader of it,
harness/design.py, which must be on PYTHONPATH.

Usage: make_floor_layout.py <main_form_layout.tsv> <out.h>
"""

import os
import sys

import design

# The layout file's classes as the floor makes them (startup_floor.c's
# kKinds).
KINDS = {"TGroupBox": "kGroupBox", "TEdit": "kEdit", "TLabel": "kLabel",
         "TButton": "kButton"}


def fail(message):
    sys.exit(f"make_floor_layout: {message}")


def in_creation_order(components):
    """Torvanel's order of making, copied from platform/gui/forms.cpp's
    InCreationOrder (change both): each parent before its children; among
    siblings first what neither takes the focus nor names a field, then the
    tab stops in tab order, each right after the label that names it."""
    ordered, parents = [], ["Form"]
    for parent in parents:
        siblings = [c for c in components if c.parent == parent]
        parents += [c.name for c in siblings]
        stops = sorted((c for c in siblings if c.tab_order is not None),
                       key=lambda c: c.tab_order)
        others = [c for c in siblings if c.tab_order is None]
        stop_names = {c.name for c in stops}
        ordered += [c for c in others if c.names not in stop_names]
        for stop in stops:
            ordered += [c for c in others if c.names == stop.name]
            ordered.append(stop)
    if len(ordered) != len(components):
        lost = {c.name for c in components} - {c.name for c in ordered}
        fail(f"no parent to make {', '.join(sorted(lost))} in")
    return ordered


wide = design.wide_literal


def header_text(layout, source):
    form = layout.form
    fonts = [form.font]
    for component in layout.components:
        if component.font and component.font not in fonts:
            fonts.append(component.font)
    ordered = in_creation_order(layout.components)
    index = {c.name: i for i, c in enumerate(ordered)}

    lines = [f"/* Made by the build from {source} (make_floor_layout.py): the",
             " * window as laid out at 96 dpi. Not to be edited. */",
             f"#define FLOOR_CAPTION {wide(form.text)}",
             f"enum {{ kFormWidth96 = {form.width}, "
             f"kFormHeight96 = {form.height} }};",
             "static const FontRow kFonts[] = {"]
    lines += [f"    {{{wide(face)}, {height}}}," for face, height in fonts]
    lines += ["};", "static const ControlRow kControls[] = {"]
    for component in ordered:
        kind = KINDS.get(component.window_class)
        if kind is None:
            fail(f"{component.name}: no way to make a "
                 f"{component.window_class}")
        parent = index.get(component.parent, "kNoParent")
        face_index = fonts.index(component.font) if component.font else 0
        numbers = ", ".join(str(getattr(component, c))
                            for c in ("left", "top", "width", "height"))
        lines.append(f"    /* {component.name} */ {{{kind}, {parent}, "
                     f"{numbers}, {wide(component.text)}, {face_index}}},")
    lines.append("};")
    return "\n".join(lines) + "\n"


def main(arguments):
    if len(arguments) != 2:
        sys.exit(__doc__)
    source, output = arguments
    try:
        layout = design.Design(source)
    except ValueError as error:
        fail(str(error))
    text = header_text(layout, os.path.basename(source))
    with open(output, "w", encoding="ascii", newline="\n") as file:
        file.write(text)


if __name__ == "__main__":
    main(sys.argv[1:])
