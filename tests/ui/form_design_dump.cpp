// form-design-dump: the design file as the in-process tests read it
// (form_design.cpp), printed as one JSON object, so that a test can hold the
// end-to-end driver's reading of the same file to it, row by row.
//
//   {"form": {...}, "components": [{...}, ...], "tab_walk": [...]}
//
// Each component carries the columns of its row under the names of the
// driver's Component, "-" as null, and "drawn_font": the font it is drawn
// in, its own or the form's.
#include <cstdio>
#include <string>
#include <string_view>

#include "tests/ui/form_design.h"

namespace {

// Every character past ASCII as \uXXXX: the JSON stays ASCII, whatever the
// console's code page.
template <class Char>
std::string Quoted(std::basic_string_view<Char> text) {
  std::string out = "\"";
  for (const Char c : text) {
    const auto code = static_cast<unsigned>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (code < 0x20 || code > 0x7e) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", code & 0xffff);
      out += escape;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}
std::string Quoted(const std::string& text) {
  return Quoted(std::string_view(text));
}
std::string Quoted(const std::wstring& text) {
  return Quoted(std::wstring_view(text));
}

std::string Font(const design::Font& font) {
  return "[" + Quoted(font.face) + ", " + std::to_string(font.height_96) + "]";
}

std::string Component(const design::Form& form,
                      const design::Component& component) {
  const design::Bounds& bounds = component.bounds_96;
  return "{\"name\": " + Quoted(component.name) +
         ", \"window_class\": " + Quoted(component.window_class) +
         ", \"parent\": " + Quoted(component.parent) +
         ", \"left\": " + std::to_string(bounds.left) +
         ", \"top\": " + std::to_string(bounds.top) +
         ", \"width\": " + std::to_string(bounds.width) +
         ", \"height\": " + std::to_string(bounds.height) +
         ", \"tab_order\": " +
         (component.tab_order ? std::to_string(*component.tab_order)
                              : "null") +
         ", \"names\": " +
         (component.names.empty() ? "null" : Quoted(component.names)) +
         ", \"font\": " + (component.font ? Font(*component.font) : "null") +
         ", \"live\": " + (component.live_polite ? "\"polite\"" : "null") +
         ", \"text\": " + Quoted(component.text) +
         ", \"drawn_font\": " + Font(form.FontOf(component)) + "}";
}

}  // namespace

int main() {
  const design::Form form = design::ReadMainForm();
  std::string json = "{\"form\": {\"window_class\": " +
                     Quoted(form.window_class) +
                     ", \"width\": " + std::to_string(form.client_width_96) +
                     ", \"height\": " + std::to_string(form.client_height_96) +
                     ", \"font\": " + Font(form.font) +
                     ", \"text\": " + Quoted(form.caption) +
                     "}, \"components\": [";
  for (std::size_t i = 0; i < form.components.size(); ++i) {
    json += (i ? ", " : "") + Component(form, form.components[i]);
  }
  json += "], \"tab_walk\": [";
  const std::vector<std::string> walk = form.TabWalk();
  for (std::size_t i = 0; i < walk.size(); ++i) {
    json += (i ? ", " : "") + Quoted(walk[i]);
  }
  json += "]}\n";
  std::fputs(json.c_str(), stdout);
  return 0;
}
