// Text conversion at the Win32 edge.
#pragma once

#include <string>
#include <string_view>

namespace gui {

// The program's own texts are UTF-8; Windows takes UTF-16.
// Ex: Utf8ToWide("x: 5") == L"x: 5".
std::wstring Utf8ToWide(std::string_view text);

}  // namespace gui
