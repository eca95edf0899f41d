#include "platform/gui/standard_controls.h"

#include <windowsx.h>

#include <string>

#include "platform/gui/clipboard.h"
#include "platform/gui/dpi.h"
#include "platform/gui/layout.h"
#include "platform/gui/os_errors.h"

namespace gui {
namespace {

// Where a frame's caption sits, at 96 dpi: this far in from the
// frame's left edge, with the edge giving way this far on either side of it
// for glyphs that reach past their advance widths.
constexpr int kCaptionLeft_96 = 8;
constexpr int kCaptionMargin_96 = 2;

}  // namespace

TGroupBox::TGroupBox()
    : Control({L"TGroupBox", L"Button",
               WS_VISIBLE | WS_CLIPCHILDREN | BS_GROUPBOX,
               // Tab moves on into the controls inside.
               WS_EX_CONTROLPARENT}) {}

LRESULT TGroupBox::WndProc(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_ERASEBKGND: {
      // The form clips its children, so nobody else paints what lies inside.
      RECT client;
      GetClientRect(Handle(), &client);
      FillRect(reinterpret_cast<HDC>(wparam), &client,
               GetSysColorBrush(COLOR_BTNFACE));
      return 1;
    }
    case WM_PAINT: {
      PAINTSTRUCT paint;
      Paint(BeginPaint(Handle(), &paint));
      EndPaint(Handle(), &paint);
      return 0;
    }
  }
  return Control::WndProc(message, wparam, lparam);
}

void TGroupBox::Paint(HDC dc) {
  const HGDIOBJ previous = SelectObject(dc, Font());
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  RECT frame;
  GetClientRect(Handle(), &frame);
  // The frame's top edge runs through the middle of the caption, as the
  // system draws it.
  frame.top += metrics.tmHeight / 2 - 1;
  DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);

  const std::wstring caption = Text();
  if (!caption.empty()) {
    const int length = static_cast<int>(caption.size());
    const UINT format = DT_SINGLELINE | DT_NOPREFIX;
    RECT text{ScaleFrom96(kCaptionLeft_96, Dpi()), 0, 0, 0};
    DrawTextW(dc, caption.c_str(), length, &text, format | DT_CALCRECT);
    // The edge gives way to the caption.
    RECT gap = text;
    InflateRect(&gap, ScaleFrom96(kCaptionMargin_96, Dpi()), 0);
    FillRect(dc, &gap, GetSysColorBrush(COLOR_BTNFACE));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(IsWindowEnabled(Handle()) ? COLOR_WINDOWTEXT
                                                           : COLOR_GRAYTEXT));
    DrawTextW(dc, caption.c_str(), length, &text, format | DT_NOCLIP);
  }
  SelectObject(dc, previous);
}

TLabel::TLabel()
    : Control({L"TLabel", L"Static",
               WS_VISIBLE | SS_LEFTNOWORDWRAP | SS_NOPREFIX, 0}) {}

LRESULT TLabel::WndProc(UINT message, WPARAM wparam, LPARAM lparam) {
  if (!layout().copy_item.empty()) {
    switch (message) {
      // A static control lets the mouse through to its parent; this one
      // keeps it, for its menu.
      case WM_NCHITTEST: return HTCLIENT;
      case WM_CONTEXTMENU:
        ShowCopyMenu({GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)});
        return 0;
    }
  }
  return Control::WndProc(message, wparam, lparam);
}

void TLabel::ShowCopyMenu(POINT where) {
  constexpr UINT_PTR kCopy = 1;
  const HMENU menu = CreatePopupMenu();
  if (!menu) RaiseLastOSError("CreatePopupMenu");
  const std::wstring item(layout().copy_item);
  AppendMenuW(menu, MF_STRING, kCopy, item.c_str());
  // From the keyboard (Shift+F10) the menu has no point: it opens at the
  // label's corner.
  if (where.x == -1 && where.y == -1) {
    RECT place;
    GetWindowRect(Handle(), &place);
    where = {place.left, place.top};
  }
  const UINT chosen =
      TrackPopupMenu(menu, TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON,
                     where.x, where.y, 0, Handle(), nullptr);
  DestroyMenu(menu);
  if (chosen == kCopy) CopyToClipboard(Handle(), Text());
}

SIZE TLabel::SizeFor(UINT /*dpi*/, HFONT font, std::wstring_view text) const {
  return TextExtent(font, text);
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
