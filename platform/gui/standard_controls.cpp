#include "platform/gui/standard_controls.h"

#include <string>

namespace gui {

TGroupBox::TGroupBox()
    : Control({L"TGroupBox", L"Button",
               WS_VISIBLE | WS_CLIPCHILDREN | BS_GROUPBOX,
               // Tab moves on into the controls inside.
               WS_EX_CONTROLPARENT}) {}

LRESULT TGroupBox::WndProc(UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_ERASEBKGND) {
    // A system group box paints only its frame and caption; the form clips
    // its children, so nobody else paints what lies inside.
    RECT client;
    GetClientRect(Handle(), &client);
    FillRect(reinterpret_cast<HDC>(wparam), &client,
             GetSysColorBrush(COLOR_BTNFACE));
    return 1;
  }
  return Control::WndProc(message, wparam, lparam);
}

TLabel::TLabel()
    : Control({L"TLabel", L"Static",
               WS_VISIBLE | SS_LEFTNOWORDWRAP | SS_NOPREFIX, 0}) {}

void TLabel::TextChanged() { AdjustBounds(); }

void TLabel::AdjustBounds() {
  const std::wstring text = Text();
  const HDC dc = GetDC(Handle());
  const HGDIOBJ previous = SelectObject(dc, Font());
  RECT extent{};
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &extent,
            DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
  SelectObject(dc, previous);
  ReleaseDC(Handle(), dc);
  SetWindowPos(Handle(), nullptr, 0, 0, extent.right, extent.bottom,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

TEdit::TEdit()
    : Control({L"TEdit", L"Edit", WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL,
               WS_EX_CLIENTEDGE}) {}

void TEdit::HandleCreated() {
  // Without this a single-line edit stops at 32,767 characters.
  SendMessageW(Handle(), EM_SETLIMITTEXT, 0, 0);
}

TButton::TButton()
    : Control({L"TButton", L"Button", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON,
               0}) {}

LRESULT TButton::WndProc(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case BM_SETSTYLE: {
      // Enter presses a focused button only if it is drawn as the default,
      // and the dialog manager draws it so only when Tab brought the focus
      // (not a click, nor the focus coming back to a window). So the button
      // decides for itself, whoever asks: the default while it has the focus.
      const bool focused = GetFocus() == Handle();
      wparam = (wparam & ~WPARAM{BS_TYPEMASK}) |
               (focused ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
      break;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS: {
      const LRESULT result = Control::WndProc(message, wparam, lparam);
      SendMessageW(Handle(), BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
      return result;
    }
  }
  return Control::WndProc(message, wparam, lparam);
}

void TButton::Command(WORD notification) {
  if (notification == BN_CLICKED && OnClick) OnClick(this);
}

}  // namespace gui
