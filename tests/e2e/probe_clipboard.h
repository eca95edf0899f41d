// The probe's clipboard commands: what is there, as another program finds it,
// and another program's copy of several formats at once.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace probe {

// The clipboard's Unicode text, null where it holds none; with `text`, puts
// that there first, as another program's copy would.
std::string ClipboardCommand(std::span<const std::wstring_view> text);
// Every format on the clipboard in its order, with its size and a hash of its
// bytes (null for a GDI object's handle), and the owner with its process.
std::string ClipboardFormatsCommand();
// Unicode text, rich text and a picture at once, with no owner window, as a
// word processor leaves them; answers as ClipboardFormatsCommand.
std::string FillClipboardCommand(std::wstring_view text);

}  // namespace probe
