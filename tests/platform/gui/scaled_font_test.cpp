// Which face a scaled font comes in, and at which height: the layout's bitmap
// face only where it draws the text at the size asked for, all from one
// font; the height scaled from 96 dpi to the nearest pixel, halves away from
// zero.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "platform/gui/controls.h"

namespace {

LOGFONTW DescriptionOf(const gui::UniqueFont& font) {
  LOGFONTW description{};
  GetObjectW(font.get(), sizeof description, &description);
  return description;
}

TEST(ScaledFont, KeepsTheBitmapFaceOnlyWhereItDrawsTheTextAtTheSizeAsked) {
  const struct {
    int height_96;
    UINT dpi;
    const wchar_t* text;
    const wchar_t* face;
    int height;
  } cases[] = {
      // clang-format off
      // height dpi  text           face                     height
      // 8 points at 96 dpi is one of the bitmaps' sizes.
      {-11,      96,  L"X",         L"MS Sans Serif",        -11},
      // 14 pixels: the bitmaps have 13 and 16.
      {-11,      120, L"X",         L"Microsoft Sans Serif", -14},
      // 19 pixels: the bitmaps have 16 and 20.
      {-19,      96,  L"x: 5 z: 5", L"Microsoft Sans Serif", -19},
      // The rouble sign is in no code page of the bitmaps.
      {-11,      96,  L"X \u20BD",  L"Microsoft Sans Serif", -11},
      // clang-format on
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.height_96 << " at " << c.dpi
                                    << " dpi for \"" << c.text << "\"");
    const LOGFONTW description = DescriptionOf(gui::CreateScaledFont(
        {.name = L"MS Sans Serif", .height_96 = c.height_96}, c.dpi, c.text));
    EXPECT_STREQ(description.lfFaceName, c.face);
    EXPECT_EQ(description.lfHeight, c.height);
    EXPECT_EQ(description.lfCharSet, DEFAULT_CHARSET);
  }
}

// The window's two fonts at 100, 125, 150 and 200 per cent. At 150 % every
// odd height falls on a half pixel, which goes away from zero.
TEST(ScaledFont, HeightIsTheLaidOutHeightScaledToTheNearestPixel) {
  const struct {
    UINT dpi;
    int form_font;    // -11 at 96 dpi
    int result_font;  // -19 at 96 dpi
  } cases[] = {
      // clang-format off
      // dpi  form  result
      {96,    -11,  -19},
      {120,   -14,  -24},
      {144,   -17,  -29},
      {192,   -22,  -38},
      // clang-format on
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dpi << " dpi");
    const auto height = [&](int height_96) {
      return DescriptionOf(gui::CreateScaledFont(
                          {.name = L"MS Sans Serif", .height_96 = height_96},
                          c.dpi, L"X"))
          .lfHeight;
    };
    EXPECT_EQ(height(-11), c.form_font);
    EXPECT_EQ(height(-19), c.result_font);
  }
}

}  // namespace
