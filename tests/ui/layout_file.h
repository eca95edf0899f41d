// The main form as the layout file (tests/data/main_form_layout.tsv) states
// it, apart from ui/main.cpp on purpose. The build turns the file into
// main_form_layout.h through the tests' one reader of it
// (harness/design.py, by tests/ui/make_layout_table.py), so these are
// constant rows, read before any test runs.
#pragma once

#include <algorithm>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace layout_file {

// A font at 96 dpi: a negative height is the character height.
struct Font {
  std::wstring_view face;
  int height_96 = 0;
};

// A place in the parent's client area at 96 dpi.
struct Bounds {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
};

struct Component {
  std::string_view name;
  std::wstring_view window_class;
  std::string_view parent;  // "Form" or a frame's name
  Bounds bounds_96;
  std::optional<int> tab_order;  // within the parent
  // A place in the tab order and nothing inside it: a frame is no stop
  // itself, Tab walks into the fields inside it.
  bool tab_stop = false;
  std::string_view names;    // for a label, the field it names; else empty
  std::optional<Font> font;  // none: the form's
  Font drawn_font;           // its own font, or the form's
  bool shrinks_to_fit = false;
  bool live_polite = false;     // a polite live region
  std::wstring_view copy_item;  // the context menu's copy item; empty: none
  std::wstring_view text;
};

struct Form {
  std::wstring_view window_class;
  int client_width_96 = 0;
  int client_height_96 = 0;
  Font font;
  std::wstring_view caption;
};

}  // namespace layout_file

#include "main_form_layout.h"

namespace layout_file {

// The row of the component `name`.
inline const Component& Row(std::string_view name) {
  const auto found =
      std::find_if(std::begin(kComponents), std::end(kComponents),
                   [&](const Component& row) { return row.name == name; });
  if (found == std::end(kComponents)) {
    throw std::out_of_range("no row " + std::string(name) +
                            " in the layout file");
  }
  return *found;
}

}  // namespace layout_file
