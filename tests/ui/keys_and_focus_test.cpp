// Keys and focus in the main window: Tab's walk, the labels that name the
// fields, what Enter and Escape press, what a field lets through, and where
// the focus starts and comes back to.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/platform/gui/message_box_watcher.h"
#include "tests/ui/layout_file.h"
#include "tests/ui/main_form_fixture.h"

namespace {

// No control is a cancel button: IDCANCEL, which the dialog manager sends
// the form for Escape, closes nothing.
TEST(MainForm, CancelLeavesItOpen) {
  const struct {
    const char* how;
    void (*send)(ui::TMainForm& form);
  } ways[] = {
      {"IDCANCEL",
       [](ui::TMainForm& form) {
         SendMessageW(form.Handle(), WM_COMMAND,
                      MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
       }},
      {"Escape in a field, through the dialog manager as the message loop does",
       [](ui::TMainForm& form) {
         MSG escape{};
         escape.hwnd = form.EditX1.Handle();
         escape.message = WM_KEYDOWN;
         escape.wParam = VK_ESCAPE;
         IsDialogMessageW(form.Handle(), &escape);
       }},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.how);
    ui::TMainForm form;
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
  std::vector<std::string_view> walk(std::begin(layout_file::kTabWalk),
                                     std::end(layout_file::kTabWalk));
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
  for (const layout_file::Component& row : layout_file::kComponents) {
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

  ui::TMainForm other;
  other.Show();
  SetForegroundWindow(other.Handle());
  EXPECT_EQ(GetFocus(), other.EditX1.Handle());
  SetForegroundWindow(form.Handle());
  EXPECT_EQ(GetFocus(), form.EditF2.Handle());
  EXPECT_EQ(SelectionOf(form.EditF2), (std::pair<DWORD, DWORD>{1, 2}));
}

}  // namespace
