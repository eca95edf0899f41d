#include "platform/gui/clipboard.h"

#include <cstring>

#include "platform/gui/os_errors.h"

namespace gui {
namespace {

// Closes the clipboard on every way out, a failure's too: an open
// clipboard is every other program's to wait for.
class OpenedClipboard {
 public:
  explicit OpenedClipboard(HWND owner) {
    if (!OpenClipboard(owner)) RaiseLastOSError("OpenClipboard");
  }
  ~OpenedClipboard() { CloseClipboard(); }
  OpenedClipboard(const OpenedClipboard&) = delete;
  OpenedClipboard& operator=(const OpenedClipboard&) = delete;
};

// `text` with its terminating null in movable global memory, as the
// clipboard takes it.
HGLOBAL GlobalCopy(std::wstring_view text) {
  const HGLOBAL memory =
      GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
  if (!memory) RaiseLastOSError("GlobalAlloc");
  auto* copy = static_cast<wchar_t*>(GlobalLock(memory));
  if (!copy) {
    GlobalFree(memory);
    RaiseLastOSError("GlobalLock");
  }
  std::memcpy(copy, text.data(), text.size() * sizeof(wchar_t));
  copy[text.size()] = L'\0';
  GlobalUnlock(memory);
  return memory;
}

}  // namespace

void CopyToClipboard(HWND owner, std::wstring_view text) {
  const OpenedClipboard clipboard(owner);
  if (!EmptyClipboard()) RaiseLastOSError("EmptyClipboard");
  const HGLOBAL memory = GlobalCopy(text);
  // The clipboard owns the memory once it has taken it, and only then.
  if (!SetClipboardData(CF_UNICODETEXT, memory)) {
    const DWORD error = GetLastError();
    GlobalFree(memory);
    SetLastError(error);
    RaiseLastOSError("SetClipboardData");
  }
}

}  // namespace gui
