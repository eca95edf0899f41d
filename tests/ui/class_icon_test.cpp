// The icons the main form's window class carries: each of the two sizes the
// system shows (the large one in Alt+Tab, the small one in the title bar and
// the taskbar) loaded at that size, so that none is scaled from the other.
#include <windows.h>

#include <gtest/gtest.h>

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

TEST(WindowClass, CarriesTheIconAtEachSizeTheSystemShows) {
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
    const auto icon = reinterpret_cast<HICON>(
        GetClassLongPtrW(ui::MainForm->Handle(), c.index));
    ASSERT_NE(icon, nullptr) << "no icon";
    const SIZE size = IconSize(icon);
    EXPECT_EQ(size.cx, GetSystemMetrics(c.width_metric));
    EXPECT_EQ(size.cy, GetSystemMetrics(c.height_metric));
  }
}

}  // namespace
