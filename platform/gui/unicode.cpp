/*
 * Converts UTF-8 to UTF-16 in two passes, one to measure and one to fill.
 */
#include "platform/gui/unicode.h"

#include <windows.h>

namespace gui {

std::wstring Utf8ToWide(std::string_view text) {
  // MultiByteToWideChar fails on a zero length, so empty text returns early.
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  std::wstring wide(static_cast<std::size_t>(MultiByteToWideChar(
                        CP_UTF8, 0, text.data(), size, nullptr, 0)),
                    L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(),
                      static_cast<int>(wide.size()));
  return wide;
}

}  // namespace gui
