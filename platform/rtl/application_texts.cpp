/*
 * Cuts a title out of a path and ends an error message.
 */
#include "platform/rtl/application_texts.h"

namespace rtl {

std::wstring TitleFromExecutablePath(
    std::wstring_view path, void (*to_lower_case)(std::span<wchar_t> text)) {
  // With no backslash, npos + 1 wraps to 0 and the whole path is the name.
  std::wstring_view name = path.substr(path.find_last_of(L'\\') + 1);
  name = name.substr(0, name.find(L'.'));
  std::wstring title(name);
  if (title.size() > 1) to_lower_case(std::span(title).subspan(1));
  return title;
}

std::wstring ErrorBoxText(std::wstring message) {
  if (!message.empty() && message.back() > L'.') message += L'.';
  return message;
}

}  // namespace rtl
