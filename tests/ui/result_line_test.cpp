// The result line: the size it takes for its text, the smaller font of a
// result too long for the form, its menu, and a point landing in it.
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/gui/dpi.h"
#include "platform/gui/fonts.h"
#include "tests/platform/gui/window_place.h"
#include "tests/ui/layout_file.h"
#include "tests/ui/main_form_fixture.h"

namespace {

// Once its caption changes, the result line takes the size of its text in
// its own font, on one line: it grows to the right, up to the form's edge,
// shrinks again, and follows its font to another dpi.
TEST_F(NewFormTest, ResultLineSizesItselfToItsText) {
  const HWND label = form.ResultLabel.Handle();
  const layout_file::Bounds& laid_out =
      layout_file::Row("ResultLabel").bounds_96;
  const auto expect_sized_to_text = [&](int dpi) {
    SCOPED_TRACE(testing::Message() << "\"" << form.ResultLabel.Text()
                                    << "\" at " << dpi << " dpi");
    const SIZE extent = OwnTextSize(form.ResultLabel);
    const RECT place = PlaceInParent(label);
    EXPECT_EQ(place.left, Scaled(laid_out.left, dpi));
    EXPECT_EQ(place.top, Scaled(laid_out.top, dpi));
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

// The result line at each dpi: the form starts at the screen's, and others
// come as the system reports them when the window moves.
class ResultLineAtDpiTest : public NewFormTest,
                            public testing::WithParamInterface<int> {};

// A result too long for the form at the layout file's size is drawn in the
// largest smaller size of the face that ends inside the form, as it is, on
// one line; one that fits keeps the layout file's size.
TEST_P(ResultLineAtDpiTest, ALongResultShrinksToTheLargestSizeThatFits) {
  const int dpi = GetParam();
  if (dpi != static_cast<int>(gui::WindowDpi(form.Handle()))) ReportDpi(dpi);
  const layout_file::Component& row = layout_file::Row("ResultLabel");
  ASSERT_TRUE(row.shrinks_to_fit)
      << "the layout file: a line that keeps its size";
  const int laid_out_height = Scaled(row.drawn_font.height_96, dpi);
  const HWND label = form.ResultLabel.Handle();
  RECT client;
  GetClientRect(form.Handle(), &client);

  form.ResultLabel.SetText(std::wstring(kTypicalPoint));
  EXPECT_EQ(FontGivenTo(label).lfHeight, laid_out_height);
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
    EXPECT_EQ(place.right - place.left, OwnTextSize(form.ResultLabel).cx);
    EXPECT_EQ(place.bottom - place.top, OwnTextSize(form.ResultLabel).cy);
    LOGFONTW font = FontGivenTo(label);
    EXPECT_GT(font.lfHeight, laid_out_height) << "not smaller";
    // A pixel more would pass the edge.
    --font.lfHeight;
    const gui::UniqueFont larger(CreateFontIndirectW(&font));
    EXPECT_GT(place.left + gui::TextExtent(larger.get(), longest).cx,
              client.right)
        << "not the largest size that fits";
  }

  form.ResultLabel.SetText(std::wstring(kTypicalPoint));
  EXPECT_EQ(FontGivenTo(label).lfHeight, laid_out_height);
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

// A right-click on the result line offers its copy item first, which puts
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
  EXPECT_EQ(items[0], layout_file::Row("ResultLabel").copy_item);
  EXPECT_EQ(ClipboardText(), kResult);
  EXPECT_EQ(form.ResultLabel.Text(), kResult);
}

TEST_F(MainFormTest, APointBecomesTheResultLine) {
  SetFields(form, kTypicalFields);
  ClickCalculate();
  EXPECT_EQ(form.ResultLabel.Text(), kTypicalPoint);
  // The label grows to its text, leftwards anchored.
  const RECT place = PlaceInParent(form.ResultLabel.Handle());
  const layout_file::Bounds& laid_out =
      layout_file::Row("ResultLabel").bounds_96;
  EXPECT_EQ(place.left, laid_out.left);
  EXPECT_EQ(place.top, laid_out.top);
}

// 100, 125, 150 and 200 per cent.
INSTANTIATE_TEST_SUITE_P(Dpi, ResultLineAtDpiTest,
                         testing::Values(96, 120, 144, 192));

}  // namespace
