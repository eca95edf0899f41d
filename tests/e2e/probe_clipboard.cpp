// The clipboard as the end-to-end tests see it from outside: what another
// program leaves there and what Torvanel's copy leaves behind.

#include "tests/e2e/probe_clipboard.h"

#include <windows.h>

#include <cstring>

#include "tests/e2e/probe_json.h"
#include "tests/e2e/window_view.h"

namespace probe {
namespace {

// The formats whose data is a GDI object's handle, not bytes.
bool HoldsAHandle(UINT format) {
  switch (format) {
    case CF_BITMAP: case CF_PALETTE: case CF_METAFILEPICT:
    case CF_ENHMETAFILE: case CF_DSPBITMAP: case CF_DSPMETAFILEPICT:
    case CF_DSPENHMETAFILE:
      return true;
  }
  return false;
}

// FNV-1a, 64 bits: enough to tell whether bytes stayed the same.
std::string HashOf(const unsigned char* bytes, std::size_t size) {
  unsigned long long hash = 0xcbf29ce484222325ULL;
  for (std::size_t i = 0; i < size; ++i) {
    hash = (hash ^ bytes[i]) * 0x100000001b3ULL;
  }
  return "\"" + Number(hash) + "\"";
}

// `bytes` in movable global memory, for the clipboard; null where there is
// none to be had.
HGLOBAL GlobalBytes(const void* bytes, std::size_t size) {
  const HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, size);
  if (!memory) return nullptr;
  std::memcpy(GlobalLock(memory), bytes, size);
  GlobalUnlock(memory);
  return memory;
}

// A picture of 2 x 2 pixels, as a device-independent bitmap.
struct SmallPicture {
  BITMAPINFOHEADER header{.biSize = sizeof(BITMAPINFOHEADER),
                          .biWidth = 2,
                          .biHeight = 2,
                          .biPlanes = 1,
                          .biBitCount = 24,
                          .biCompression = BI_RGB,
                          .biSizeImage = 0,
                          .biXPelsPerMeter = 0,
                          .biYPelsPerMeter = 0,
                          .biClrUsed = 0,
                          .biClrImportant = 0};
  // Rows of 3-byte pixels, each padded to 4 bytes.
  unsigned char pixels[2][8] = {{0x20, 0x40, 0x80, 0xff, 0xff, 0xff},
                                {0x00, 0x00, 0xff, 0x10, 0x10, 0x10}};
};

}  // namespace

// The clipboard's Unicode text, null where it holds none; with `text`, puts
// that there first, as another program's copy would.
std::string ClipboardCommand(std::span<const std::wstring_view> text) {
  if (!OpenClipboard(nullptr)) Fail("OpenClipboard");
  std::string answer = "null";
  if (!text.empty()) {
    EmptyClipboard();
    const std::wstring value(text[0]);
    const std::size_t bytes = (value.size() + 1) * sizeof(wchar_t);
    const HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
    if (memory) {
      std::memcpy(GlobalLock(memory), value.c_str(), bytes);
      GlobalUnlock(memory);
      if (!SetClipboardData(CF_UNICODETEXT, memory)) GlobalFree(memory);
    }
  }
  if (const HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
    if (const auto* copied = static_cast<const wchar_t*>(GlobalLock(data))) {
      answer = Quoted(copied);
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  return "{\"clipboard\": " + answer + "}";
}

// Every format on the clipboard, in the order the clipboard lists them, each
// with its bytes' length and hash (null for a GDI object's handle); and the
// clipboard's owner window with its process.
std::string ClipboardFormatsCommand() {
  if (!OpenClipboard(nullptr)) Fail("OpenClipboard");
  std::string formats;
  for (UINT format = EnumClipboardFormats(0); format;
       format = EnumClipboardFormats(format)) {
    wchar_t name[128] = {};
    GetClipboardFormatNameW(format, name, 128);
    std::string size = "null", hash = "null";
    if (!HoldsAHandle(format)) {
      if (const HANDLE data = GetClipboardData(format)) {
        if (const auto* bytes = static_cast<const unsigned char*>(
                GlobalLock(data))) {
          size = Number(GlobalSize(data));
          hash = HashOf(bytes, GlobalSize(data));
          GlobalUnlock(data);
        }
      }
    }
    formats += (formats.empty() ? "" : ", ") + std::string("{\"format\": ") +
               Number(format) + ", \"name\": " + Quoted(name) +
               ", \"size\": " + size + ", \"hash\": " + hash + "}";
  }
  const HWND owner = GetClipboardOwner();
  CloseClipboard();
  return "{\"formats\": [" + formats + "], \"owner\": " +
         Number(reinterpret_cast<UINT_PTR>(owner)) +
         ", \"owner_process\": " + Number(owner ? ProcessOf(owner) : 0) + "}";
}

// Another program's copy as a word processor leaves it, several formats at
// once: Unicode text, rich text and a picture, with no owner window.
std::string FillClipboardCommand(std::wstring_view text) {
  const std::wstring unicode(text);
  const std::string rich = "{\\rtf1\\ansi " + WideToUtf8(text) + "}";
  const SmallPicture picture;
  const struct {
    UINT format;
    const void* bytes;
    std::size_t size;
  } formats[] = {
      {CF_UNICODETEXT, unicode.c_str(), (unicode.size() + 1) * sizeof(wchar_t)},
      {RegisterClipboardFormatW(L"Rich Text Format"), rich.c_str(),
       rich.size() + 1},
      {CF_DIB, &picture, sizeof picture},
  };
  if (!OpenClipboard(nullptr)) Fail("OpenClipboard");
  EmptyClipboard();
  bool placed = true;
  for (const auto& format : formats) {
    const HGLOBAL memory = GlobalBytes(format.bytes, format.size);
    if (!memory || !SetClipboardData(format.format, memory)) {
      if (memory) GlobalFree(memory);
      placed = false;
    }
  }
  CloseClipboard();
  if (!placed) Fail("SetClipboardData");
  return ClipboardFormatsCommand();
}

}  // namespace probe
