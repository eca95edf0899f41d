// The texts the application forms by rule: its title, from the executable's
// path, and the text of its error box, from a failure's message.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace rtl {

// The title an executable's path gives: its file name (after the last "\")
// up to the first ".", with every character after the first passed to
// `to_lower_case`, which lowers them in place (the system's rule on Windows).
// Ex: "C:\\Tools\\ZOZEVA.EXE" gives "Zozeva", "my.tool.exe" gives "my".
std::wstring TitleFromExecutablePath(
    std::wstring_view path, void (*to_lower_case)(std::span<wchar_t> text));

// The error box's text: the message, with a full stop when its last
// character sorts after "." (so a letter gets one and "!" does not).
// Ex: ErrorBoxText(L"Floating point overflow") is
// L"Floating point overflow.".
std::wstring ErrorBoxText(std::wstring message);

}  // namespace rtl
