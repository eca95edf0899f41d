// Text conversion at the Win32 edge, both ways.
#pragma once

#include <string>
#include <string_view>

namespace gui {

// The program's own texts are UTF-8; Windows takes UTF-16.
// Ex: Utf8ToWide("x: 5") == L"x: 5".
std::wstring Utf8ToWide(std::string_view text);

// What Windows gives back, as UTF-8 (for the tests' probe, which prints it).
// Ex: WideToUtf8(L"\u0416") == "\xD0\x96".
std::string WideToUtf8(std::wstring_view text);

}  // namespace gui
