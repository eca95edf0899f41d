// The main window as laid out: its frame, each component where the layout
// file puts it at each dpi, and every text drawn whole in one font.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/gui/dpi.h"
#include "tests/platform/gui/window_place.h"
#include "tests/ui/layout_file.h"
#include "tests/ui/main_form_fixture.h"

namespace {

// Every component of `form` is a window where the layout file puts it,
// scaled to `dpi`, with its text, tab stop and font.
void ExpectLaidOutAt(ui::TMainForm& form, int dpi) {
  std::vector<std::string_view> named;
  for (const layout_file::Component& row : layout_file::kComponents) {
    named.push_back(row.name);
  }
  std::sort(named.begin(), named.end());
  EXPECT_EQ(std::adjacent_find(named.begin(), named.end()), named.end())
      << "a component named twice in the layout file";
  EXPECT_EQ(std::size(layout_file::kComponents), ComponentsOf(form).size())
      << "the layout file lists every component";
  for (const layout_file::Component& row : layout_file::kComponents) {
    SCOPED_TRACE(testing::Message() << row.name << " at " << dpi << " dpi");
    const gui::Control& control = ControlNamed(form, row.name);
    const HWND window = control.Handle();
    ASSERT_TRUE(IsWindow(window));
    EXPECT_EQ(GetParent(window), WindowNamed(form, row.parent));
    EXPECT_EQ(ClassName(window), row.window_class);
    const RECT place = PlaceInParent(window);
    EXPECT_EQ(place.left, Scaled(row.bounds_96.left, dpi));
    EXPECT_EQ(place.top, Scaled(row.bounds_96.top, dpi));
    // A label is as large as its caption in its font, whatever the layout
    // file measured in the font it had.
    const SIZE size = row.window_class == std::wstring_view(L"TLabel")
                          ? OwnTextSize(control)
                          : SIZE{Scaled(row.bounds_96.width, dpi),
                                 Scaled(row.bounds_96.height, dpi)};
    EXPECT_EQ(place.right - place.left, size.cx);
    EXPECT_EQ(place.bottom - place.top, size.cy);
    EXPECT_EQ(control.Text(), row.text);
    const auto style = GetWindowLongPtrW(window, GWL_STYLE);
    // A frame is no stop itself: Tab walks into the fields inside it.
    EXPECT_EQ((style & WS_TABSTOP) != 0, row.tab_stop);
    EXPECT_TRUE(style & WS_VISIBLE);
    EXPECT_TRUE(IsWindowEnabled(window));

    // The layout file's face, or its scalable counterpart where that one
    // cannot draw the texts at this size (what is drawn is checked below).
    const LOGFONTW font = FontGivenTo(window);
    const layout_file::Font& laid_out = row.drawn_font;
    const std::wstring_view face = font.lfFaceName;
    EXPECT_TRUE(face == laid_out.face || face == L"Microsoft Sans Serif")
        << "face " << font.lfFaceName;
    EXPECT_EQ(font.lfHeight, Scaled(laid_out.height_96, dpi));
    EXPECT_EQ(font.lfCharSet, DEFAULT_CHARSET);
    EXPECT_EQ(font.lfWeight, FW_NORMAL);
    EXPECT_FALSE(font.lfItalic || font.lfUnderline || font.lfStrikeOut);
  }
}

TEST_F(NewFormTest, IsAFixedFrameWithTheClientAreaOfTheLayoutFile) {
  const HWND window = form.Handle();
  EXPECT_EQ(ClassName(window), layout_file::kForm.window_class);
  EXPECT_EQ(form.Text(), layout_file::kForm.caption);
  RECT client;
  GetClientRect(window, &client);
  EXPECT_EQ(client.right, layout_file::kForm.client_width_96);
  EXPECT_EQ(client.bottom, layout_file::kForm.client_height_96);
  const auto style = GetWindowLongPtrW(window, GWL_STYLE);
  EXPECT_TRUE(style & WS_CAPTION);
  EXPECT_TRUE(style & WS_SYSMENU);
  EXPECT_TRUE(style & WS_MINIMIZEBOX);
  EXPECT_FALSE(style & WS_MAXIMIZEBOX);
  EXPECT_FALSE(style & WS_THICKFRAME);

  RECT frame;
  GetWindowRect(window, &frame);
  const int desktop_width = GetSystemMetrics(SM_CXVIRTUALSCREEN);
  const int desktop_height = GetSystemMetrics(SM_CYVIRTUALSCREEN);
  EXPECT_NEAR(frame.left + frame.right, desktop_width, 1);
  EXPECT_NEAR(frame.top + frame.bottom, desktop_height, 1);
}

TEST_F(NewFormTest, ComponentsAreWindowsAsLaidOut) {
  ExpectLaidOutAt(form, 96);
}

// When the window moves to a screen of another dpi, the system tells it so and
// suggests its new place; the layout and the fonts scale with it. At 144 dpi,
// half as much again, every odd length falls on a half pixel.
TEST_F(NewFormTest, LayoutFollowsTheDpi) {
  ReportDpi(144);
  ExpectLaidOutAt(form, 144);
  RECT frame;
  GetWindowRect(form.Handle(), &frame);
  EXPECT_TRUE(EqualRect(&frame, &kSuggestedPlace));
}

// What a control's text looks like when it is drawn: the font the control
// holds, selected into the control's own DC, as the control paints with it.
struct DrawnText {
  std::wstring text;
  int character_height = 0;  // the em, as a negative font height asks for it
  SIZE extent{};
  std::wstring without_glyph;  // characters the font has no glyph for
};

DrawnText Draw(const gui::Control& control) {
  DrawnText drawn;
  drawn.text = control.Text();
  const HWND window = control.Handle();
  const HDC dc = GetDC(window);
  const HGDIOBJ previous = SelectObject(dc, control.Font());
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  drawn.character_height = metrics.tmHeight - metrics.tmInternalLeading;
  const int length = static_cast<int>(drawn.text.size());
  GetTextExtentPoint32W(dc, drawn.text.c_str(), length, &drawn.extent);
  // GDI draws a character the font lacks with a glyph borrowed from another
  // font; only the glyph indices tell.
  std::vector<WORD> glyphs(drawn.text.size() + 1);
  GetGlyphIndicesW(dc, drawn.text.c_str(), length, glyphs.data(),
                   GGI_MARK_NONEXISTING_GLYPHS);
  for (int i = 0; i < length; ++i) {
    if (glyphs[i] == 0xFFFF) drawn.without_glyph += drawn.text[i];
  }
  SelectObject(dc, previous);
  ReleaseDC(window, dc);
  return drawn;
}

// The window at each dpi, as it starts and after a calculation: every text
// drawn at the layout file's character height scaled, whole inside its control,
// and every character from the one font the control holds.
class DrawnTextTest : public NewFormTest,
                      public testing::WithParamInterface<int> {
 protected:
  void ExpectEveryTextDrawnRight(int dpi) {
    for (const layout_file::Component& row : layout_file::kComponents) {
      const DrawnText drawn = Draw(ControlNamed(row.name));
      SCOPED_TRACE(testing::Message() << row.name << " \"" << drawn.text
                                      << "\" at " << dpi << " dpi");
      const int laid_out_height = -row.drawn_font.height_96;
      EXPECT_NEAR(drawn.character_height, Scaled(laid_out_height, dpi), 1)
          << "character height of the font drawn";
      RECT client;
      GetClientRect(ControlNamed(row.name).Handle(), &client);
      EXPECT_LE(drawn.extent.cx, client.right) << "text wider than its control";
      EXPECT_LE(drawn.extent.cy, client.bottom) << "text taller than its control";
      EXPECT_EQ(drawn.without_glyph, L"") << "characters from another font";
    }
  }
};

TEST_P(DrawnTextTest, EveryTextWholeInOneFontAtTheLaidOutSize) {
  const int dpi = GetParam();
  // The form starts at the screen's dpi; other dpis come as the system
  // reports them when the window moves.
  if (dpi != static_cast<int>(gui::WindowDpi(form.Handle()))) ReportDpi(dpi);
  ExpectEveryTextDrawnRight(dpi);

  SetFields(form, kTypicalFields);
  SendMessageW(form.CalcButton.Handle(), BM_CLICK, 0, 0);
  ASSERT_EQ(form.ResultLabel.Text(), kTypicalPoint);
  ExpectEveryTextDrawnRight(dpi);
}

// The columns a text's ink spans in a row band of a DC: black text on the
// button face, a pixel counting from mid-grey; {0, 0} where there is none.
std::pair<int, int> InkColumns(HDC dc, const RECT& band) {
  int first = band.right;
  int last = band.left - 1;
  for (int y = band.top; y < band.bottom; ++y) {
    for (int x = band.left; x < band.right; ++x) {
      const COLORREF pixel = GetPixel(dc, x, y);
      if (pixel == CLR_INVALID) continue;
      if (GetRValue(pixel) + GetGValue(pixel) + GetBValue(pixel) < 3 * 128) {
        first = std::min(first, x);
        last = std::max(last, x);
      }
    }
  }
  return last < first ? std::pair(0, 0) : std::pair(first, last + 1);
}

// How wide the ink of `text` in `font` is, drawn whole.
int WholeInkWidth(HFONT font, const std::wstring& text) {
  const HDC screen = GetDC(nullptr);
  const HDC dc = CreateCompatibleDC(screen);
  const HBITMAP bitmap = CreateCompatibleBitmap(screen, 1000, 200);
  ReleaseDC(nullptr, screen);
  const HGDIOBJ old_bitmap = SelectObject(dc, bitmap);
  const HGDIOBJ old_font = SelectObject(dc, font);
  RECT all{0, 0, 1000, 200};
  FillRect(dc, &all, GetSysColorBrush(COLOR_BTNFACE));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  RECT place{100, 50, 900, 150};
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &place,
            DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP);
  const auto [first, last] = InkColumns(dc, all);
  SelectObject(dc, old_font);
  SelectObject(dc, old_bitmap);
  DeleteObject(bitmap);
  DeleteDC(dc);
  return last - first;
}

// On the screen, every caption of a frame or a label is drawn whole: its ink
// as wide as the text's drawn without a clip. (A control that clips its text
// to the text's advance widths cuts off glyphs that reach past them.)
TEST_P(DrawnTextTest, EveryCaptionOnTheScreenWhole) {
  const int dpi = GetParam();
  if (dpi != static_cast<int>(gui::WindowDpi(form.Handle()))) ReportDpi(dpi);
  // The whole form on the screen, and nothing in front of it.
  SetWindowPos(form.Handle(), HWND_TOP, 0, 0, 800, 450, SWP_SHOWWINDOW);
  RedrawWindow(form.Handle(), nullptr, nullptr,
               RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  for (const layout_file::Component& row : layout_file::kComponents) {
    if (row.window_class != L"TGroupBox" && row.window_class != L"TLabel") {
      continue;
    }
    const gui::Control* control = &ControlNamed(row.name);
    const std::wstring text = control->Text();
    SCOPED_TRACE(testing::Message() << "\"" << text << "\" at " << dpi
                                    << " dpi");
    const HWND window = control->Handle();
    RECT band;
    GetClientRect(window, &band);
    // A frame's caption lies in its top line of text, over the frame's edge.
    band.bottom = std::min<LONG>(band.bottom, OwnTextSize(*control).cy);
    const HDC dc = GetDC(window);
    const auto [first, last] = InkColumns(dc, band);
    ReleaseDC(window, dc);
    EXPECT_EQ(last - first, WholeInkWidth(control->Font(), text));
  }
}

// 100, 125, 150 and 200 per cent.
INSTANTIATE_TEST_SUITE_P(Dpi, DrawnTextTest,
                         testing::Values(96, 120, 144, 192));

}  // namespace
