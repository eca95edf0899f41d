// The system's clipboard, for the texts a user copies out of a window.
#pragma once

#include <windows.h>

#include <string_view>

namespace gui {

// Puts `text` on the clipboard as Unicode text, in place of whatever was
// there, with `owner` as the clipboard's owner. Throws rtl::Exception when
// the clipboard cannot be had (another program holding it open).
void CopyToClipboard(HWND owner, std::wstring_view text);

}  // namespace gui
