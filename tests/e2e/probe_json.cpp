/*
 * Makes JSON by joining strings, so callers add the braces, commas and member names between the
 * pieces built here. Quoted passes wide text through WideToUtf8 and then escapes the result byte
 * by byte. Fail leaves by exception with the last system error, while Print is the one function
 * here that writes to stdout.
 */
#include "tests/e2e/probe_json.h"

#include <cstdio>

namespace probe {

// What Windows gives back, as UTF-8 for the JSON printed.
std::string WideToUtf8(std::wstring_view text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  // The first call, given no buffer, only measures; the second fills a string of that size. The
  // explicit length keeps a terminating null out of the count.
  std::string utf8(
      static_cast<std::size_t>(WideCharToMultiByte(
          CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr)),
      '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), size, utf8.data(),
                      static_cast<int>(utf8.size()), nullptr, nullptr);
  return utf8;
}

[[noreturn]] void Fail(const char* what) {
  throw Failure(std::string(what) + " failed (system error " +
                std::to_string(GetLastError()) + ")");
}

std::string Quoted(std::wstring_view text) {
  std::string out = "\"";
  for (const char c : WideToUtf8(text)) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          char escape[8];
          std::snprintf(escape, sizeof escape, "\\u%04x", c);
          out += escape;
        } else {
          out += c;
        }
    }
  }
  return out + "\"";
}

std::string Rect(const RECT& r) {
  char text[96];
  std::snprintf(text, sizeof text,
                "{\"x\": %ld, \"y\": %ld, \"w\": %ld, \"h\": %ld}", r.left,
                r.top, r.right - r.left, r.bottom - r.top);
  return text;
}

std::string Bool(bool value) { return value ? "true" : "false"; }

std::string Number(unsigned long long value) { return std::to_string(value); }

void Print(const std::string& json) {
  std::fwrite(json.data(), 1, json.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

}  // namespace probe
