"""What the tests hold the program to, apart from how they drive it: the main
window as the layout file (tests/data/main_form_layout.tsv) states it, the
texts the program shows, and the typical cases (sightings and the point they
give). Reading them starts no program, so the release's checks take the
texts from here.
"""

import dataclasses
import os


@dataclasses.dataclass(frozen=True)
class Component:
    """One row of the layout file: the form itself (named "Form") or one of
    its components, placed in its parent's client area at 96 dpi."""
    name: str
    window_class: str
    parent: str | None
    left: int | None
    top: int | None
    width: int
    height: int
    tab_order: int | None
    names: str | None
    font: tuple[str, int] | None  # face and height, or None for the form's
    shrinks_to_fit: bool
    live: str | None  # "polite" for a live region
    copy_item: str | None  # the context menu's copy item, or None for none
    text: str


def _value(kind=str):
    return lambda column: None if column == "-" else kind(column)


def _font(column):
    if column == "-":
        return None
    face, height = column.rsplit(" ", 1)
    return face, int(height)


def _yes(column):
    if column not in ("yes", "-"):
        raise ValueError(f"{column!r} where \"yes\" or \"-\" belongs")
    return column == "yes"


# The layout file's columns by the names its header line gives them: each
# Component field, and how its text reads.
COLUMNS = {
    "name": ("name", str),
    "class": ("window_class", str),
    "parent": ("parent", _value()),
    "left": ("left", _value(int)),
    "top": ("top", _value(int)),
    "width": ("width", int),
    "height": ("height", int),
    "tab_order": ("tab_order", _value(int)),
    "names": ("names", _value()),
    "font": ("font", _font),
    "shrinks_to_fit": ("shrinks_to_fit", _yes),
    "live": ("live", _value()),
    "copy_item": ("copy_item", _value()),
    "text": ("text", str),
}
# The layout file's one rule: its header line, which names the columns, is
# the comment line that starts with this.
HEADER = "# name\t"


def read_table(path):
    """The layout file's column names, as its header line gives them, and its
    rows, each a dict of its cells by column name."""
    columns = None
    rows = []
    with open(path, encoding="utf-8") as file:
        for number, line in enumerate(file, 1):
            line = line.rstrip("\n")
            if line.startswith(HEADER):
                columns = line[2:].split("\t")
                missing = COLUMNS.keys() - set(columns)
                if missing:
                    raise ValueError(f"{path}:{number}: no column "
                                     f"{', '.join(sorted(missing))}")
            if line.startswith("#") or not line.strip():
                continue
            if columns is None:
                raise ValueError(f"{path}:{number}: a row before the "
                                 "header line")
            cells = line.split("\t")
            if len(cells) != len(columns):
                raise ValueError(f"{path}:{number}: {len(cells)} columns, "
                                 f"the header names {len(columns)}")
            rows.append(dict(zip(columns, cells)))
    if columns is None:
        raise ValueError(f"{path}: no header line (\"# name\" and a tab)")
    return columns, rows


def write_table(path, columns, rows):
    """A layout file of `rows` (dicts of cells by column name) under a header
    line naming `columns` in their order, for tests that change one."""
    with open(path, "w", encoding="utf-8") as file:
        file.write("# A layout file made by a test.\n")
        file.write("# " + "\t".join(columns) + "\n")
        for row in rows:
            file.write("\t".join(row[column] for column in columns) + "\n")


def wide_literal(text):
    """A C or C++ wide string literal of `text`, ASCII only, whatever the
    compiler's charset: the generated headers carry the layout's texts so."""
    out = []
    for character in text:
        if character in '"\\':
            out.append("\\" + character)
        elif " " <= character <= "~":
            out.append(character)
        else:
            out.append(f"\\u{ord(character):04x}")
    return 'L"' + "".join(out) + '"'


class Design:
    """The main form as the layout file (tests/data/main_form_layout.tsv)
    states it, apart from ui/main.cpp on purpose. This is its one reader: the
    in-process window tests and the start-up floor take their tables from it
    at build time."""

    PATH = os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir,
                        "tests", "data", "main_form_layout.tsv")

    def __init__(self, path=PATH):
        _, cells = read_table(path)
        rows = []
        for row in cells:
            fields = {}
            for column, (field, read) in COLUMNS.items():
                fields[field] = read(row[column])
            rows.append(Component(**fields))
        form = [row for row in rows if row.name == "Form"]
        if len(form) != 1:
            raise ValueError(f"{path}: {len(form)} rows named Form, not one")
        self.form = form[0]
        self.components = tuple(row for row in rows if row is not self.form)

    def __getitem__(self, name):
        return next(c for c in self.components if c.name == name)

    def font_of(self, component):
        return component.font or self.form.font

    def children(self, parent):
        return [c for c in self.components if c.parent == parent]

    def is_tab_stop(self, component):
        """A frame has a place in the tab order but is no stop itself: Tab
        walks into the fields inside it."""
        return component.tab_order is not None and \
            not self.children(component.name)

    def tab_walk(self, parent="Form"):
        """The names of the controls Tab walks through, in order."""
        walk = []
        for child in sorted((c for c in self.children(parent)
                             if c.tab_order is not None),
                            key=lambda c: c.tab_order):
            walk += self.tab_walk(child.name) if self.children(child.name) \
                else [child.name]
        return walk


def scale(length, dpi):
    """A length of the layout file at dpi, as Windows' MulDiv rounds it."""
    return (2 * length * dpi + 96) // (2 * 96)


DESIGN = Design()

CAPTION = DESIGN.form.text
RESULT_PROMPT = DESIGN["ResultLabel"].text
# The result line's font: its character height at 96 dpi.
RESULT_FONT_HEIGHT = -DESIGN.font_of(DESIGN["ResultLabel"])[1]
TAB_ORDER = tuple(DESIGN.tab_walk())
COPY_ITEM = DESIGN["ResultLabel"].copy_item  # the result line's menu

# ---------------------------------------------------------------------------
# The texts the program shows besides the window's

TITLE = "Torvanel"
NOT_NUMBERS = "Введенные данные не являются числами!"
ZERO_ANGLE = "Пожалуйста, вводите углы отличные от нуля!"
EQUAL_SLOPES = "Прямые совпадают!"
INVALID_OP = "Invalid floating point operation."
OVERFLOW = "Floating point overflow."
ZERO_DIVIDE = "Floating point division by zero."

# ---------------------------------------------------------------------------
# Cases

# The six entry fields in the order the calculation reads them, which is
# also the order torvanel-probe's set-text counts them in.
FIELDS = ("EditX1", "EditZ1", "EditF1", "EditX2", "EditZ2", "EditF2")

# Sightings (X1 Z1 F1 X2 Z2 F2) and the point they give.
TYPICAL = (("10", "20", "30", "40", "50", "60"), "x: -31 z: 91")
SYMMETRIC = (("0", "0", "-45", "10", "0", "45"), "x: 5 z: 5")
# As long as a result gets: two negative coordinates of 19 digits.
LONGEST = (("-9000000000000000000", "-9000000000000000000", "45",
            "-9000000000000000000", "-9000000000000010000", "46"),
           "x: -8999999999999702016 z: -9000000000000297984")
FAR = (("0", "0", "-45", "1000000", "0", "45"), "x: 500000 z: 500000")

# 100, 125, 150 and 200 per cent.
DPIS = (96, 120, 144, 192)
