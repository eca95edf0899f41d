// The main form as the tests' design file states it
// (tests/data/main_form_layout.tsv): a second statement of the design, apart
// from ui/main.cpp, which the end-to-end driver reads too.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace design {

// A font as designed at 96 dpi: a negative height is the character height.
struct Font {
  std::wstring face;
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
  std::string name;
  std::wstring window_class;
  std::string parent;  // "Form" or a frame's name
  Bounds bounds_96;
  std::optional<int> tab_order;  // within the parent
  std::string names;             // for a label, the field it names
  std::optional<Font> font;      // none: the form's
  bool live_polite = false;      // a polite live region
  std::wstring text;
};

struct Form {
  std::wstring window_class;
  int client_width_96 = 0;
  int client_height_96 = 0;
  Font font;
  std::wstring caption;
  std::vector<Component> components;

  const Component& operator[](std::string_view name) const;
  // The font a component is drawn in: its own, or the form's.
  const Font& FontOf(const Component& component) const;
  // Whether a component holds others (a frame).
  bool HoldsOthers(const Component& component) const;
  // The names of the controls Tab walks through from the start, in order:
  // the parent's children by tab order, a frame standing for the controls
  // inside it.
  std::vector<std::string> TabWalk() const;
};

// Reads a design file, its columns in any order under their names in its
// header line; a line that does not fit fails the calling test.
Form ReadForm(const std::string& path);
// Reads tests/data/main_form_layout.tsv.
Form ReadMainForm();

}  // namespace design
