"""What the tests hold the program to, apart from how they drive it: the main
window as tests/data/main_form_layout.tsv states it, the texts the program
shows, and the typical cases (sightings and the point they give). Reading
them starts no program, so the release's checks take the texts from here.
"""

import dataclasses
import os


@dataclasses.dataclass(frozen=True)
class Component:
    """One row of the design file: the form itself (named "Form") or one of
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
    live: str | None  # "polite" for a live region
    text: str


def _value(kind=str):
    return lambda column: None if column == "-" else kind(column)


def _font(column):
    if column == "-":
        return None
    face, height = column.rsplit(" ", 1)
    return face, int(height)


# The design file's columns by the names its header line gives them: each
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
    "live": ("live", _value()),
    "text": ("text", str),
}
HEADER = "# name\t"


class Design:
    """The main form as tests/data/main_form_layout.tsv states it, apart from
    ui/main.cpp on purpose; the in-process test reads the same file. The
    columns are taken by the names in the header line, the comment line that
    starts "# name", so that a column added or moved changes no reader."""

    PATH = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..",
                        "data", "main_form_layout.tsv")

    def __init__(self, path=PATH):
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
                fields = {}
                for column, cell in zip(columns, cells):
                    if column in COLUMNS:
                        field, read = COLUMNS[column]
                        fields[field] = read(cell)
                rows.append(Component(**fields))
        self.form = next(row for row in rows if row.name == "Form")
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
    """A design length at dpi, as Windows' MulDiv rounds it."""
    return (2 * length * dpi + 96) // (2 * 96)


DESIGN = Design()

CAPTION = DESIGN.form.text
RESULT_PROMPT = DESIGN["ResultLabel"].text
# The result line's font: its character height at 96 dpi.
RESULT_FONT_HEIGHT = -DESIGN.font_of(DESIGN["ResultLabel"])[1]
TAB_ORDER = tuple(DESIGN.tab_walk())

# ---------------------------------------------------------------------------
# The texts the program shows besides the window's

TITLE = "Torvanel"
COPY_ITEM = "Копировать"  # the result line's menu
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
