// The main window in this process: its layout as applied, its event wiring,
// and how each outcome of a calculation reaches the user.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/gui/application.h"
#include "platform/gui/dpi.h"
#include "platform/gui/fonts.h"
#include "platform/gui/regional_settings.h"
#include "platform/rtl/numeric_environment.h"
#include "tests/platform/gui/message_box_watcher.h"
#include "tests/platform/gui/window_place.h"
#include "tests/ui/form_design.h"
#include "tests/ui/form_fields.h"
#include "ui/main.h"

namespace {

using gui::Application;
using ui::MainForm;
using ui::TMainForm;

LOGFONTW FontOf(HWND window) {
  LOGFONTW font{};
  GetObjectW(reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0)),
             sizeof font, &font);
  return font;
}

// The size of a control's text in its font, on one line.
SIZE TextExtent(const gui::Control& control) {
  const std::wstring text = control.Text();
  const HDC dc = GetDC(control.Handle());
  const HGDIOBJ previous = SelectObject(dc, control.Font());
  SIZE extent{};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()),
                        &extent);
  SelectObject(dc, previous);
  ReleaseDC(control.Handle(), dc);
  return extent;
}

class MainFormTest : public testing::Test {
 protected:
  TMainForm& form = *MainForm;

  // Clicks Calculate as the mouse does: through the button's window and the
  // form's window procedure. No box may open; one that does fails the test,
  // named, and is closed, so that the test goes on instead of hanging.
  void ClickCalculate() {
    if (const auto box = ClickCalculateForBox()) {
      ADD_FAILURE() << "a box opened: \"" << box->caption << "\", \""
                    << box->text << "\"";
    }
  }

  // Clicks Calculate and returns the box it opens, once `key` has closed it.
  std::optional<SeenBox> ClickCalculateForBox(WPARAM key = VK_RETURN) {
    return WatchForMessageBox(
        [&] { SendMessageW(form.CalcButton.Handle(), BM_CLICK, 0, 0); }, key);
  }

  void SetUp() override {
    SetFields(form, {L"0", L"0", L"0", L"0", L"0", L"0"});
  }
  // A test may set the separator; the next one starts from the user's.
  void TearDown() override { gui::regional_settings = saved_settings_; }

 private:
  const gui::RegionalSettings saved_settings_ = gui::regional_settings;
};

// A design length at `dpi`: to the nearest pixel, halves away from zero.
int Scaled(int design_pixels, int dpi) {
  return static_cast<int>(std::lround(design_pixels * dpi / 96.0));
}

// A form as it is right after it was created.
class NewFormTest : public testing::Test {
 protected:
  TMainForm form;

  // Where the system suggests the form go when it reports a new dpi.
  static constexpr RECT kSuggestedPlace{100, 50, 660, 320};

  // Tells the form, as the system does, that it now lies on a screen of
  // `dpi`.
  void ReportDpi(int dpi) {
    SendMessageW(form.Handle(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi),
                 reinterpret_cast<LPARAM>(&kSuggestedPlace));
  }

  // The design the form is held to, and the form's own component of each
  // of its names.
  const design::Form design_ = design::ReadMainForm();

  // Every component of the form, by its name.
  std::vector<std::pair<std::string_view, gui::Control*>> Components() {
    return ComponentsOf(form);
  }

  gui::Control& ControlNamed(std::string_view name) {
    for (const auto& [control_name, control] : Components()) {
      if (control_name == name) return *control;
    }
    throw std::out_of_range("the form has no component " + std::string(name));
  }

  HWND WindowNamed(std::string_view name) {
    return name == "Form" ? form.Handle() : ControlNamed(name).Handle();
  }

  // Every component is a window where the design puts it, scaled to `dpi`,
  // with its text, tab stop and font.
  void ExpectLaidOutAt(int dpi) {
    std::vector<std::string> named;
    for (const design::Component& row : design_.components) {
      named.push_back(row.name);
    }
    std::sort(named.begin(), named.end());
    EXPECT_EQ(std::adjacent_find(named.begin(), named.end()), named.end())
        << "a component named twice in the design file";
    EXPECT_EQ(design_.components.size(), Components().size())
        << "the design file lists every component";
    for (const design::Component& row : design_.components) {
      SCOPED_TRACE(testing::Message() << row.name << " at " << dpi << " dpi");
      const gui::Control& control = ControlNamed(row.name);
      const HWND window = control.Handle();
      ASSERT_TRUE(IsWindow(window));
      EXPECT_EQ(GetParent(window), WindowNamed(row.parent));
      EXPECT_EQ(ClassName(window), row.window_class);
      const RECT place = PlaceInParent(window);
      EXPECT_EQ(place.left, Scaled(row.bounds_96.left, dpi));
      EXPECT_EQ(place.top, Scaled(row.bounds_96.top, dpi));
      // A label is as large as its caption in its font, whatever the design
      // measured in the font it had.
      const SIZE size = row.window_class == std::wstring_view(L"TLabel")
                            ? TextExtent(control)
                            : SIZE{Scaled(row.bounds_96.width, dpi),
                                   Scaled(row.bounds_96.height, dpi)};
      EXPECT_EQ(place.right - place.left, size.cx);
      EXPECT_EQ(place.bottom - place.top, size.cy);
      EXPECT_EQ(control.Text(), row.text);
      const auto style = GetWindowLongPtrW(window, GWL_STYLE);
      // A frame is no stop itself: Tab walks into the fields inside it.
      EXPECT_EQ((style & WS_TABSTOP) != 0,
                row.tab_order && !design_.HoldsOthers(row));
      EXPECT_TRUE(style & WS_VISIBLE);
      EXPECT_TRUE(IsWindowEnabled(window));

      // The design's face, or its scalable counterpart where the design's
      // cannot draw the texts at this size (what is drawn is checked below).
      const LOGFONTW font = FontOf(window);
      const design::Font& designed = design_.FontOf(row);
      const std::wstring_view face = font.lfFaceName;
      EXPECT_TRUE(face == designed.face || face == L"Microsoft Sans Serif")
          << "face " << font.lfFaceName;
      EXPECT_EQ(font.lfHeight, Scaled(designed.height_96, dpi));
      EXPECT_EQ(font.lfCharSet, DEFAULT_CHARSET);
      EXPECT_EQ(font.lfWeight, FW_NORMAL);
      EXPECT_FALSE(font.lfItalic || font.lfUnderline || font.lfStrikeOut);
    }
  }
};

TEST_F(NewFormTest, IsAFixedFrameWithTheDesignedClientArea) {
  const HWND window = form.Handle();
  EXPECT_EQ(ClassName(window), design_.window_class);
  EXPECT_EQ(form.Text(), design_.caption);
  RECT client;
  GetClientRect(window, &client);
  EXPECT_EQ(client.right, design_.client_width_96);
  EXPECT_EQ(client.bottom, design_.client_height_96);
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

TEST_F(NewFormTest, ComponentsAreWindowsAsLaidOut) { ExpectLaidOutAt(96); }

// When the window moves to a screen of another dpi, the system tells it so and
// suggests its new place; the layout and the fonts scale with it. At 144 dpi,
// half as much again, every odd length falls on a half pixel.
TEST_F(NewFormTest, LayoutFollowsTheDpi) {
  ReportDpi(144);
  ExpectLaidOutAt(144);
  RECT frame;
  GetWindowRect(form.Handle(), &frame);
  EXPECT_TRUE(EqualRect(&frame, &kSuggestedPlace));
}

// Once its caption changes, the result line takes the size of its text in
// its own font, on one line: it grows to the right, up to the form's edge,
// shrinks again, and follows its font to another dpi.
TEST_F(NewFormTest, ResultLineSizesItselfToItsText) {
  const HWND label = form.ResultLabel.Handle();
  const design::Bounds& designed = design_["ResultLabel"].bounds_96;
  const auto expect_sized_to_text = [&](int dpi) {
    SCOPED_TRACE(testing::Message() << "\"" << form.ResultLabel.Text()
                                    << "\" at " << dpi << " dpi");
    const SIZE extent = TextExtent(form.ResultLabel);
    const RECT place = PlaceInParent(label);
    EXPECT_EQ(place.left, Scaled(designed.left, dpi));
    EXPECT_EQ(place.top, Scaled(designed.top, dpi));
    EXPECT_EQ(place.right - place.left, extent.cx);
    EXPECT_EQ(place.bottom - place.top, extent.cy);
    return place;
  };
  const wchar_t* const kShort = L"x: 5 z: 5";
  const wchar_t* const kLongest =
      L"x: -9223372036854775808 z: -9223372036854775808";
  RECT client;
  GetClientRect(form.Handle(), &client);

  form.ResultLabel.SetText(kShort);
  const RECT short_line = expect_sized_to_text(96);
  form.ResultLabel.SetText(kLongest);
  const RECT long_line = expect_sized_to_text(96);
  EXPECT_LE(long_line.right, client.right);
  form.ResultLabel.SetText(kShort);
  const RECT short_again = PlaceInParent(label);
  EXPECT_TRUE(EqualRect(&short_again, &short_line));

  // At 144 dpi it sizes itself to the text in the font of that dpi.
  form.ResultLabel.SetText(kLongest);
  ReportDpi(144);
  expect_sized_to_text(144);
}

// What a control's text looks like when it is drawn: the font the control
// holds, selected into the control's own DC, as the control paints with it.
struct DrawnText {
  std::wstring text;
  int character_height = 0;  // the em, as a negative design height asks for it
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
// drawn at the design's character height scaled, whole inside its control,
// and every character from the one font the control holds.
class DrawnTextTest : public NewFormTest,
                      public testing::WithParamInterface<int> {
 protected:
  void ExpectEveryTextDrawnRight(int dpi) {
    for (const design::Component& row : design_.components) {
      const DrawnText drawn = Draw(ControlNamed(row.name));
      SCOPED_TRACE(testing::Message() << row.name << " \"" << drawn.text
                                      << "\" at " << dpi << " dpi");
      const int design_height = -design_.FontOf(row).height_96;
      EXPECT_NEAR(drawn.character_height, Scaled(design_height, dpi), 1)
          << "character height of the font drawn";
      RECT client;
      GetClientRect(ControlNamed(row.name).Handle(), &client);
      EXPECT_LE(drawn.extent.cx, client.right) << "text wider than its control";
      EXPECT_LE(drawn.extent.cy, client.bottom) << "text taller than its control";
      EXPECT_EQ(drawn.without_glyph, L"") << "characters from another font";
    }
  }
};

TEST_P(DrawnTextTest, EveryTextWholeInOneFontAtTheDesignSize) {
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

// A result too long for the form at the design's size is drawn in the
// largest smaller size of the face that ends inside the form, as it is, on
// one line; one that fits keeps the design's size.
TEST_P(DrawnTextTest, ALongResultShrinksToTheLargestSizeThatFits) {
  const int dpi = GetParam();
  if (dpi != static_cast<int>(gui::WindowDpi(form.Handle()))) ReportDpi(dpi);
  const int design_height =
      Scaled(design_.FontOf(design_["ResultLabel"]).height_96, dpi);
  const HWND label = form.ResultLabel.Handle();
  RECT client;
  GetClientRect(form.Handle(), &client);

  form.ResultLabel.SetText(std::wstring(kTypicalPoint));
  EXPECT_EQ(FontOf(label).lfHeight, design_height);
  const RECT typical = PlaceInParent(label);

  for (const wchar_t* longest :
       {L"x: -8999999999999702016 z: -9000000000000297984",
        L"x: -9223372036854775808 z: -9223372036854775808"}) {
    SCOPED_TRACE(testing::Message()
                 << "\"" << longest << "\" at " << dpi << " dpi");
    form.ResultLabel.SetText(longest);
    EXPECT_EQ(form.ResultLabel.Text(), longest);
    const RECT place = PlaceInParent(label);
    EXPECT_LE(place.right, client.right) << "cut off by the form's edge";
    EXPECT_EQ(place.right - place.left, TextExtent(form.ResultLabel).cx);
    EXPECT_EQ(place.bottom - place.top, TextExtent(form.ResultLabel).cy);
    LOGFONTW font = FontOf(label);
    EXPECT_GT(font.lfHeight, design_height) << "not smaller";
    // A pixel more would pass the edge.
    --font.lfHeight;
    const gui::UniqueFont larger(CreateFontIndirectW(&font));
    EXPECT_GT(place.left + gui::TextExtent(larger.get(), longest).cx,
              client.right)
        << "not the largest size that fits";
  }

  form.ResultLabel.SetText(std::wstring(kTypicalPoint));
  EXPECT_EQ(FontOf(label).lfHeight, design_height);
  const RECT typical_again = PlaceInParent(label);
  EXPECT_TRUE(EqualRect(&typical_again, &typical));
}

// The clipboard's Unicode text; empty where it holds none.
std::wstring ClipboardText() {
  std::wstring text;
  if (!OpenClipboard(nullptr)) return text;
  if (const HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
    if (const auto* copied = static_cast<const wchar_t*>(GlobalLock(data))) {
      text = copied;
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  return text;
}

// The popup menu this thread shows, or null.
BOOL CALLBACK FindPopupMenu(HWND window, LPARAM found) {
  if (!IsWindowVisible(window) || ClassName(window) != L"#32768") return TRUE;
  *reinterpret_cast<HWND*>(found) = window;
  return FALSE;
}

// What ChooseFirstMenuItem's timer saw, and how long it has waited.
std::vector<std::wstring> menu_items;
int menu_ticks = 0;

void CALLBACK ReadAndChooseFirstItem(HWND, UINT, UINT_PTR, DWORD) {
  HWND menu = nullptr;
  EnumThreadWindows(GetCurrentThreadId(), FindPopupMenu,
                    reinterpret_cast<LPARAM>(&menu));
  if (menu && menu_items.empty()) {
    const auto handle =
        reinterpret_cast<HMENU>(SendMessageW(menu, MN_GETHMENU, 0, 0));
    for (int i = 0; i < GetMenuItemCount(handle); ++i) {
      wchar_t text[64] = {};
      GetMenuStringW(handle, static_cast<UINT>(i), text, 64, MF_BYPOSITION);
      menu_items.emplace_back(text);
    }
    PostMessageW(menu, WM_KEYDOWN, VK_DOWN, 0);
    PostMessageW(menu, WM_KEYDOWN, VK_RETURN, 0);
  } else if (menu && ++menu_ticks > 40) {
    EndMenu();  // the keys did not choose: the test fails, and goes on
  }
}

// The items of the popup menu that `open` shows on this thread, read while
// it is open; then Down and Enter choose the first. A menu runs its own
// loop, which still hands this thread's timers their ticks.
std::vector<std::wstring> ChooseFirstMenuItem(
    const std::function<void()>& open) {
  menu_items.clear();
  menu_ticks = 0;
  const UINT_PTR timer = SetTimer(nullptr, 0, 50, ReadAndChooseFirstItem);
  open();
  KillTimer(nullptr, timer);
  return menu_items;
}

// A right-click on the result line offers "Копировать" first, which puts
// the line's whole text on the clipboard in place of what was there.
TEST_F(NewFormTest, TheResultLinesMenuCopiesItsWholeText) {
  const wchar_t* const kResult =
      L"x: -8999999999999702016 z: -9000000000000297984";
  form.Show();
  form.ResultLabel.SetText(kResult);
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  CloseClipboard();

  const HWND label = form.ResultLabel.Handle();
  RECT place;
  GetWindowRect(label, &place);
  const std::vector<std::wstring> items = ChooseFirstMenuItem([&] {
    // What a right-click on the line ends in.
    SendMessageW(label, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(label),
                 MAKELPARAM(place.left + 2, place.top + 2));
  });
  ASSERT_FALSE(items.empty()) << "no menu";
  EXPECT_EQ(items[0], L"Копировать");
  EXPECT_EQ(ClipboardText(), kResult);
  EXPECT_EQ(form.ResultLabel.Text(), kResult);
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
  for (const design::Component& row : design_.components) {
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
    band.bottom = std::min<LONG>(band.bottom, TextExtent(*control).cy);
    const HDC dc = GetDC(window);
    const auto [first, last] = InkColumns(dc, band);
    ReleaseDC(window, dc);
    EXPECT_EQ(last - first, WholeInkWidth(control->Font(), text));
  }
}

// 100, 125, 150 and 200 per cent.
INSTANTIATE_TEST_SUITE_P(Dpi, DrawnTextTest,
                         testing::Values(96, 120, 144, 192));

// No control is a cancel button: IDCANCEL, which the dialog manager sends
// the form for Escape, closes nothing.
TEST(MainForm, CancelLeavesItOpen) {
  const struct {
    const char* how;
    void (*send)(TMainForm& form);
  } ways[] = {
      {"IDCANCEL",
       [](TMainForm& form) {
         SendMessageW(form.Handle(), WM_COMMAND,
                      MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
       }},
      {"Escape in a field, through the dialog manager as the message loop does",
       [](TMainForm& form) {
         MSG escape{};
         escape.hwnd = form.EditX1.Handle();
         escape.message = WM_KEYDOWN;
         escape.wParam = VK_ESCAPE;
         IsDialogMessageW(form.Handle(), &escape);
       }},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.how);
    TMainForm form;
    form.Show();
    const HWND window = form.Handle();
    way.send(form);
    MSG posted;  // a close may come by post
    while (PeekMessageW(&posted, nullptr, 0, 0, PM_REMOVE)) {
      DispatchMessageW(&posted);
    }
    EXPECT_TRUE(IsWindow(window));
    EXPECT_TRUE(IsWindowVisible(window));
  }
}

TEST_F(MainFormTest, EntryFieldsHaveNoLengthLimit) {
  for (gui::TEdit* edit : Edits(form)) {
    EXPECT_GE(SendMessageW(edit->Handle(), EM_GETLIMITTEXT, 0, 0), 0x7FFFFFFE);
  }
  const std::wstring long_text(40'000, L'7');  // past the default 32,767
  form.EditX1.SetText(long_text);
  EXPECT_EQ(form.EditX1.Text(), long_text);
  form.EditX1.SetText(L"0");
}

// From the first stop in tab order through the last, and round again.
TEST_F(NewFormTest, TabWalksTheStopsInTabOrderAndRound) {
  std::vector<std::string> walk = design_.TabWalk();
  ASSERT_FALSE(walk.empty());
  walk.push_back(walk.front());
  EXPECT_EQ(GetNextDlgTabItem(form.Handle(), nullptr, FALSE),
            WindowNamed(walk.front()));
  for (std::size_t i = 0; i + 1 < walk.size(); ++i) {
    EXPECT_EQ(GetNextDlgTabItem(form.Handle(), WindowNamed(walk[i]), FALSE),
              WindowNamed(walk[i + 1]))
        << "after " << walk[i];
  }
}

// Screen readers name a field after the static control right above it in
// z-order: each label sits there, above the field it names.
TEST_F(NewFormTest, EachLabelIsRightAboveTheFieldItNames) {
  for (const design::Component& row : design_.components) {
    if (row.names.empty()) continue;
    SCOPED_TRACE(row.name);
    EXPECT_EQ(GetWindow(WindowNamed(row.names), GW_HWNDPREV),
              WindowNamed(row.name));
  }
}

// The dialog manager turns Enter and Escape away from a default button into
// IDOK and IDCANCEL, naming the focused control or none. Neither presses
// Calculate, nor does Enter in a field after a request to make Calculate the
// default; Enter on the focused button does.
TEST_F(NewFormTest, OnlyTheButtonsOwnCommandPressesIt) {
  form.Show();
  SetForegroundWindow(form.Handle());
  const HWND button = form.CalcButton.Handle();
  const auto from_button = reinterpret_cast<LPARAM>(button);
  const auto send = [&](UINT message, WPARAM wparam, LPARAM lparam) {
    return WatchForMessageBox(
        [&] { SendMessageW(form.Handle(), message, wparam, lparam); });
  };
  const auto press_key = [&](HWND focus, WPARAM key) {
    SetFocus(focus);
    MSG press{focus, WM_KEYDOWN, key, 0, 0, {}};
    return WatchForMessageBox([&] { IsDialogMessageW(form.Handle(), &press); });
  };
  // Every field is "0": a press shows the zero-angle box.
  ASSERT_TRUE(send(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(button), BN_CLICKED),
                   from_button));

  for (const WPARAM command : {IDOK, IDCANCEL}) {
    for (const LPARAM from : {LPARAM{0}, from_button}) {
      EXPECT_FALSE(send(WM_COMMAND, command, from))
          << "command " << command << " from " << from;
    }
  }
  EXPECT_TRUE(IsWindowVisible(form.Handle()));

  send(DM_SETDEFID, GetDlgCtrlID(button), 0);
  for (const WPARAM key : {VK_RETURN, VK_ESCAPE}) {
    EXPECT_FALSE(press_key(form.EditF1.Handle(), key)) << "key " << key;
  }
  EXPECT_EQ(GetWindowLongPtrW(button, GWL_STYLE) & BS_TYPEMASK, BS_PUSHBUTTON);

  EXPECT_TRUE(press_key(button, VK_RETURN));

  // Asked for its default button, as a dialog manager or an accessibility
  // tool may ask, the form names the focused button, and none while a field
  // has the focus. (Wine's dialog manager presses a focused button without
  // asking, so only this question sees a wrong answer.)
  SetFocus(button);
  EXPECT_EQ(SendMessageW(form.Handle(), DM_GETDEFID, 0, 0),
            MAKELRESULT(GetDlgCtrlID(button), DC_HASDEFID));
  SetFocus(form.EditF1.Handle());
  EXPECT_EQ(SendMessageW(form.Handle(), DM_GETDEFID, 0, 0), 0);
}

// Every field filters what is typed: the same keys pass in all six, and the
// control characters of Ctrl+V, Ctrl+C and Ctrl+X never reach the field.
TEST_F(MainFormTest, EveryFieldFiltersTypedCharacters) {
  // Something to paste, or Ctrl+V getting through would go unseen.
  const wchar_t clipboard_text[] = L"777";
  ASSERT_TRUE(OpenClipboard(nullptr)) << "system error " << GetLastError();
  EmptyClipboard();
  const HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, sizeof clipboard_text);
  memcpy(GlobalLock(memory), clipboard_text, sizeof clipboard_text);
  GlobalUnlock(memory);
  const bool placed = SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
  CloseClipboard();
  ASSERT_TRUE(placed) << "system error " << GetLastError();
  const std::wstring typed = L"1.a+ E,\r\x1b\x16\x03\x18-9\u0411\uFF11\b";
  for (gui::TEdit* edit : Edits(form)) {
    edit->SetText(L"");
    for (const wchar_t key : typed) SendMessageW(edit->Handle(), WM_CHAR, key, 0);
    EXPECT_EQ(edit->Text(), L"1,-") << "typed into " << edit->Handle();
  }
}

TEST_F(MainFormTest, APointBecomesTheResultLine) {
  SetFields(form, kTypicalFields);
  ClickCalculate();
  EXPECT_EQ(form.ResultLabel.Text(), kTypicalPoint);
  // The label grows to its text, leftwards anchored.
  const RECT place = PlaceInParent(form.ResultLabel.Handle());
  const design::Bounds& designed =
      design::ReadMainForm()["ResultLabel"].bounds_96;
  EXPECT_EQ(place.left, designed.left);
  EXPECT_EQ(place.top, designed.top);
}

// Every outcome but a point shows a box and changes nothing. A refusal is
// the information box; an arithmetic failure escapes the click handler, and
// the window procedure hands it to the application's error report, which
// puts the x87 unit back into its start-up state. Either way the program
// goes on.
TEST_F(MainFormTest, EveryOutcomeButAPointShowsABoxAndChangesNothing) {
  const struct {
    EnteredTexts fields;
    const wchar_t* message;
    BoxIcon icon;
  } cases[] = {
      // fields                                          message                                         icon
      {{L"0", L"0", L"0",    L"0", L"0",     L"0"},      L"Пожалуйста, вводите углы отличные от нуля!",  BoxIcon::kNone},
      {{L"",  L"0", L"0",    L"0", L"0",     L"0"},      L"Введенные данные не являются числами!",       BoxIcon::kNone},
      {{L"1", L"2", L"45",   L"3", L"4",     L"45"},     L"Прямые совпадают!",                           BoxIcon::kNone},
      {{L"0", L"0", L"45",   L"0", L"1e300", L"46"},     L"Invalid floating point operation.",           BoxIcon::kStop},
      {{L"0", L"0", L"45",   L"0", L"1e308", L"45,001"}, L"Floating point overflow.",                    BoxIcon::kStop},
      {{L"0", L"0", L"6e20", L"0", L"1",     L"45"},     L"Invalid floating point operation.",           BoxIcon::kStop},
  };
  gui::regional_settings.decimal_separator = L',';
  for (const auto& c : cases) {
    for (const WPARAM key : {VK_RETURN, VK_ESCAPE}) {
      SCOPED_TRACE(testing::Message() << "\"" << c.message << "\", key " << key);
      SetFields(form, {L"0", L"0", L"-45", L"10", L"0", L"45"});
      ClickCalculate();
      ASSERT_EQ(form.ResultLabel.Text(), L"x: 5 z: 5");
      SetFields(form, c.fields);
      rtl::SetX87ControlWord(0x027F);  // anything but the program's own
      const auto box = ClickCalculateForBox(key);
      ASSERT_TRUE(box) << "no box";
      ExpectBox(*box, c.message, c.icon);
      EXPECT_TRUE(box->owner_disabled);
      if (c.icon == BoxIcon::kStop) {
        EXPECT_EQ(rtl::GetX87ControlWord(), rtl::kDefaultX87ControlWord);
      }
      EXPECT_EQ(form.ResultLabel.Text(), L"x: 5 z: 5");
      EXPECT_EQ(Fields(form), c.fields);

      SetFields(form, kTypicalFields);
      ClickCalculate();
      EXPECT_EQ(form.ResultLabel.Text(), kTypicalPoint);
    }
  }
}

// The user's own decimal separator where the Control Panel stores it, put
// back as it was (or removed, if it was not there) when this goes.
class StoredSeparator {
 public:
  StoredSeparator() {
    DWORD size = sizeof saved_;
    had_value_ = RegGetValueW(HKEY_CURRENT_USER, gui::kInternationalKey,
                              gui::kDecimalSeparatorValue, RRF_RT_REG_SZ,
                              nullptr, saved_, &size) == ERROR_SUCCESS;
  }
  ~StoredSeparator() {
    if (had_value_) {
      Write(saved_);
    } else {
      RegDeleteKeyValueW(HKEY_CURRENT_USER, gui::kInternationalKey,
                         gui::kDecimalSeparatorValue);
    }
  }
  static void Write(const wchar_t* separator) {
    RegSetKeyValueW(HKEY_CURRENT_USER, gui::kInternationalKey,
                    gui::kDecimalSeparatorValue, REG_SZ, separator,
                    static_cast<DWORD>((wcslen(separator) + 1) * sizeof(wchar_t)));
  }

 private:
  wchar_t saved_[8] = {};
  bool had_value_ = false;
};

TEST_F(MainFormTest, FollowsTheDecimalSeparatorWhenTheSettingsChange) {
  const StoredSeparator restore;
  SetFields(form, {L"0", L"0", L"-45", L"12,5", L"0", L"45"});
  const auto announce = [&](const wchar_t* separator) {
    StoredSeparator::Write(separator);
    SendMessageW(form.Handle(), WM_SETTINGCHANGE, 0,
                 reinterpret_cast<LPARAM>(L"intl"));
  };

  announce(L",");
  ClickCalculate();
  EXPECT_EQ(form.ResultLabel.Text(), L"x: 6 z: 6");  // 6.25

  announce(L".");
  const auto box = ClickCalculateForBox();
  ASSERT_TRUE(box);
  ExpectBox(*box, L"Введенные данные не являются числами!", BoxIcon::kNone);

  form.EditX2.SetText(L"12.5");
  form.ResultLabel.SetText(L"Результат:");
  ClickCalculate();
  EXPECT_EQ(form.ResultLabel.Text(), L"x: 6 z: 6");
}

// A field's selection: its first and its end.
std::pair<DWORD, DWORD> SelectionOf(const gui::Control& field) {
  DWORD first = 0, end = 0;
  SendMessageW(field.Handle(), EM_GETSEL, reinterpret_cast<WPARAM>(&first),
               reinterpret_cast<LPARAM>(&end));
  return {first, end};
}

// The focus starts on the first field with its text selected, so that what
// is typed first replaces the "0"; coming back, it finds its field as it
// left it, selection and all.
TEST_F(NewFormTest, FocusStartsOnTheFirstFieldAndComesBackOnActivation) {
  form.Show();
  SetForegroundWindow(form.Handle());
  EXPECT_EQ(GetFocus(), form.EditX1.Handle());
  EXPECT_EQ(SelectionOf(form.EditX1), (std::pair<DWORD, DWORD>{0, 1}));
  form.EditF2.SetText(L"123");
  SetFocus(form.EditF2.Handle());
  SendMessageW(form.EditF2.Handle(), EM_SETSEL, 1, 2);

  TMainForm other;
  other.Show();
  SetForegroundWindow(other.Handle());
  EXPECT_EQ(GetFocus(), other.EditX1.Handle());
  SetForegroundWindow(form.Handle());
  EXPECT_EQ(GetFocus(), form.EditF2.Handle());
  EXPECT_EQ(SelectionOf(form.EditF2), (std::pair<DWORD, DWORD>{1, 2}));
}

}  // namespace
