// Which face a scaled font comes in: the design's bitmap face only where it
// draws the text at the size asked for, all from one font.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "platform/gui/controls.h"

namespace {

TEST(ScaledFont, KeepsTheBitmapFaceOnlyWhereItDrawsTheTextAtTheSizeAsked) {
  const struct {
    int height_96;
    UINT dpi;
    const wchar_t* text;
    const wchar_t* face;
  } cases[] = {
      // height dpi  text          face
      // 8 points at 96 dpi is one of the bitmaps' sizes.
      {-11,      96,  L"X",        L"MS Sans Serif"},
      // 14 pixels: the bitmaps have 13 and 16.
      {-11,      120, L"X",        L"Microsoft Sans Serif"},
      // 19 pixels: the bitmaps have 16 and 20.
      {-19,      96,  L"x: 5 z: 5", L"Microsoft Sans Serif"},
      // The rouble sign is in no code page of the bitmaps.
      {-11,      96,  L"X \u20BD",  L"Microsoft Sans Serif"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.height_96 << " at " << c.dpi
                                    << " dpi for \"" << c.text << "\"");
    const gui::UniqueFont font = gui::CreateScaledFont(
        {.name = L"MS Sans Serif", .height_96 = c.height_96}, c.dpi, c.text);
    LOGFONTW design{};
    GetObjectW(font.get(), sizeof design, &design);
    EXPECT_STREQ(design.lfFaceName, c.face);
    EXPECT_EQ(design.lfHeight, MulDiv(c.height_96, static_cast<int>(c.dpi), 96));
    EXPECT_EQ(design.lfCharSet, DEFAULT_CHARSET);
  }
}

}  // namespace
