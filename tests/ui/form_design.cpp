/*
 * Reads a tab-separated design file into a Form in one pass and answers lookups on the result. The
 * header line has to come before the rows, since it supplies the names by which their cells are
 * found. The row named "Form" fills the form itself; the others join components in file order,
 * tied to their parents only by name, so the lookups and TabWalk scan that vector.
 */
#include "tests/ui/form_design.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/gui/unicode.h"

namespace design {
namespace {

// Stands for no value in the font, tab_order and names cells; in the text cell it is an ordinary
// dash.
constexpr std::string_view kNone = "-";

// An empty cell between two tabs is kept, but none follows a final tab: "a\t\tb" gives three
// columns, "a\t" gives one.
std::vector<std::string> Columns(const std::string& line) {
  std::vector<std::string> columns;
  std::istringstream fields(line);
  for (std::string column; std::getline(fields, column, '\t');) {
    columns.push_back(column);
  }
  return columns;
}

// "MS Sans Serif -19": the face, then the height.
std::optional<Font> ReadFont(const std::string& column) {
  if (column == kNone) return std::nullopt;
  // The last space divides them, since a face may hold spaces itself: here it is at 13, leaving
  // "MS Sans Serif" and -19.
  const std::size_t space = column.rfind(' ');
  return Font{gui::Utf8ToWide(column.substr(0, space)),
              std::stoi(column.substr(space + 1))};
}

std::optional<int> ReadNumber(const std::string& column) {
  if (column == kNone) return std::nullopt;
  return std::stoi(column);
}

}  // namespace

// The reference points into components, so it lasts no longer than the form and its vector
// unchanged.
const Component& Form::operator[](std::string_view name) const {
  const auto found = std::find_if(
      components.begin(), components.end(),
      [&](const Component& component) { return component.name == name; });
  if (found == components.end()) {
    throw std::out_of_range("no component " + std::string(name));
  }
  return *found;
}

const Font& Form::FontOf(const Component& component) const {
  return component.font ? *component.font : font;
}

bool Form::HoldsOthers(const Component& component) const {
  // Judged by parent names, not by window class: a frame with nothing inside counts as a plain
  // control in TabWalk.
  return std::any_of(components.begin(), components.end(),
                     [&](const Component& other) {
                       return other.parent == component.name;
                     });
}

std::vector<std::string> Form::TabWalk() const {
  std::vector<std::string> walk;
  const auto walk_into = [&](const auto& self, std::string_view parent) -> void {
    std::vector<const Component*> children;
    for (const Component& component : components) {
      // A component without a tab order is left out with all it holds, as the walk goes down only
      // through the children picked here.
      if (component.parent == parent && component.tab_order) {
        children.push_back(&component);
      }
    }
    // Children with equal tab orders keep their order in the file.
    std::stable_sort(children.begin(), children.end(),
                     [](auto a, auto b) { return *a->tab_order < *b->tab_order; });
    for (const Component* child : children) {
      if (HoldsOthers(*child)) {
        self(self, child->name);
      } else {
        walk.push_back(child->name);
      }
    }
  };
  walk_into(walk_into, "Form");
  return walk;
}

Form ReadForm(const std::string& path) {
  std::ifstream file(path);
  EXPECT_TRUE(file) << "no design file " << path;
  Form form;
  // The columns by their names in the header line, the one comment line
  // that the tabs divide: "# name\tclass\t...".
  std::vector<std::string> names;
  for (std::string line; std::getline(file, line);) {
    if (line.rfind("# ", 0) == 0 && line.find('\t') != std::string::npos) {
      names = Columns(line.substr(2));
      continue;
    }
    // This comes after the header test, because the header line starts with '#' too.
    if (line.empty() || line.front() == '#') continue;
    const std::vector<std::string> columns = Columns(line);
    // A row that passes has one cell for each name, so a name's position found below is a valid
    // index into columns.
    if (names.empty() || columns.size() != names.size()) {
      ADD_FAILURE() << "a design line without a column for each name of the "
                       "header line: "
                    << line;
      continue;
    }
    const auto column = [&](std::string_view name) -> const std::string& {
      const auto found = std::find(names.begin(), names.end(), name);
      if (found == names.end()) {
        throw std::out_of_range("no column " + std::string(name));
      }
      return columns[static_cast<std::size_t>(found - names.begin())];
    };
    const auto number = [&](std::string_view name) {
      return std::stoi(column(name));
    };
    if (column("name") == "Form") {
      form.window_class = gui::Utf8ToWide(column("class"));
      form.client_width_96 = number("width");
      form.client_height_96 = number("height");
      // A "-" here leaves an empty face and height 0, as the form has no other font to fall back
      // on.
      form.font = ReadFont(column("font")).value_or(Font{});
      form.caption = gui::Utf8ToWide(column("text"));
      continue;
    }
    form.components.push_back(
        {.name = column("name"),
         .window_class = gui::Utf8ToWide(column("class")),
         .parent = column("parent"),
         .bounds_96 = {number("left"), number("top"), number("width"),
                       number("height")},
         .tab_order = ReadNumber(column("tab_order")),
         .names = column("names") == kNone ? "" : column("names"),
         .font = ReadFont(column("font")),
         .live_polite = column("live") == "polite",
         .text = gui::Utf8ToWide(column("text"))});
  }
  EXPECT_FALSE(names.empty()) << "no header line in the design file";
  EXPECT_FALSE(form.window_class.empty()) << "no Form line in the design file";
  return form;
}

Form ReadMainForm() {
  return ReadForm(TORVANEL_TEST_DATA "/main_form_layout.tsv");
}

}  // namespace design
