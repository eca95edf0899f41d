// The icons the main form's window class carries: each of the two sizes the
// system shows (the large one in Alt+Tab, the small one in the title bar and
// the taskbar) is the icon file's own image of that size, pixel for pixel,
// so that none is scaled from the other.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "ui/main.h"

namespace {

// The size of an icon's image: that of its colour bitmap.
SIZE IconSize(HICON icon) {
  ICONINFO info{};
  if (!GetIconInfo(icon, &info)) {
    ADD_FAILURE() << "GetIconInfo failed (system error " << GetLastError()
                  << ")";
    return {};
  }
  BITMAP bitmap{};
  GetObjectW(info.hbmColor, sizeof bitmap, &bitmap);
  DeleteObject(info.hbmColor);
  DeleteObject(info.hbmMask);
  return {bitmap.bmWidth, bitmap.bmHeight};
}

// The icon file's own image of `width` by `height`, read from the file's
// directory of images by hand (not chosen by the system); none where the
// file has no image of that size.
std::optional<HICON> FileImage(const std::string& path, int width, int height) {
  std::ifstream file(path, std::ios::binary);
  const std::vector<char> bytes{std::istreambuf_iterator<char>(file), {}};
  const auto number = [&](std::size_t at, std::size_t size) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < size && at + i < bytes.size(); ++i) {
      value |=
          static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i]))
          << (8 * i);
    }
    return value;
  };
  // ICONDIR (6 bytes), then one 16-byte ICONDIRENTRY per image: width and
  // height (0 meaning 256), ..., the image's size and offset at 8 and 12.
  const std::uint32_t count = number(4, 2);
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::size_t entry = 6 + 16 * i;
    const int entry_width = number(entry, 1) ? int(number(entry, 1)) : 256;
    const int entry_height =
        number(entry + 1, 1) ? int(number(entry + 1, 1)) : 256;
    if (entry_width != width || entry_height != height) continue;
    const std::uint32_t size = number(entry + 8, 4);
    const std::uint32_t offset = number(entry + 12, 4);
    if (std::size_t{offset} + size > bytes.size()) break;
    std::vector<BYTE> image(bytes.begin() + offset,
                            bytes.begin() + offset + size);
    return CreateIconFromResourceEx(image.data(), size, TRUE, 0x00030000, width,
                                    height, LR_DEFAULTCOLOR);
  }
  return std::nullopt;
}

// The pixels of `icon` drawn at `width` by `height` on magenta, which the
// icon does not use, so that its mask shows too.
std::vector<std::uint32_t> Pixels(HICON icon, int width, int height) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // top-down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  const HDC dc = CreateCompatibleDC(nullptr);
  const HBITMAP bitmap =
      CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  const HGDIOBJ previous = SelectObject(dc, bitmap);
  const HBRUSH magenta = CreateSolidBrush(RGB(255, 0, 255));
  const RECT all{0, 0, width, height};
  FillRect(dc, &all, magenta);
  DeleteObject(magenta);
  DrawIconEx(dc, 0, 0, icon, width, height, 0, nullptr, DI_NORMAL);
  GdiFlush();
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
  std::memcpy(pixels.data(), bits, pixels.size() * sizeof pixels[0]);
  SelectObject(dc, previous);
  DeleteObject(bitmap);
  DeleteDC(dc);
  return pixels;
}

TEST(WindowClass, CarriesTheIconFilesOwnImageAtEachSizeTheSystemShows) {
  const struct {
    const char* which;
    int index;
    int width_metric;
    int height_metric;
  } cases[] = {
      {"large", GCLP_HICON, SM_CXICON, SM_CYICON},
      {"small", GCLP_HICONSM, SM_CXSMICON, SM_CYSMICON},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.which);
    const int width = GetSystemMetrics(c.width_metric);
    const int height = GetSystemMetrics(c.height_metric);
    const auto icon = reinterpret_cast<HICON>(
        GetClassLongPtrW(ui::MainForm->Handle(), c.index));
    ASSERT_NE(icon, nullptr) << "no icon";
    const SIZE size = IconSize(icon);
    EXPECT_EQ(size.cx, width);
    EXPECT_EQ(size.cy, height);

    const std::optional<HICON> own =
        FileImage(TORVANEL_ICON_FILE, width, height);
    ASSERT_TRUE(own) << "the icon file has no " << width << "x" << height
                     << " image";
    ASSERT_NE(*own, nullptr)
        << "its " << width << "x" << height << " image does not load";
    EXPECT_EQ(Pixels(icon, width, height), Pixels(*own, width, height))
        << "not the file's own " << width << "x" << height << " image";
    DestroyIcon(*own);
  }
}

}  // namespace
