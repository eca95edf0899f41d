#include "platform/gui/controls.h"

#include <optional>
#include <string>
#include <utility>

#include "platform/gui/dpi.h"
#include "platform/gui/failure_handler.h"
#include "platform/gui/layout.h"
#include "platform/gui/live_regions.h"
#include "platform/gui/os_errors.h"

namespace gui {
namespace {

// The control whose window CreateWindowExW is making. Its first messages
// arrive before CreateWindowExW has returned the handle, and a top-level
// window's WM_GETMINMAXINFO even before WM_NCCREATE, whose create parameters
// could carry `this`; so it is handed over here, for every message from the
// first.
thread_local Control* creating = nullptr;

}  // namespace

Control::Control(const WindowClass& window_class)
    : window_class_(window_class) {}

Control::~Control() {
  if (handle_) DestroyWindow(handle_);
}

Control* Control::FromHandle(HWND window) {
  // Only our own windows carry a Control in their user data.
  if (!window || reinterpret_cast<WNDPROC>(GetWindowLongPtrW(
                     window, GWLP_WNDPROC)) != &WindowProcedure) {
    return nullptr;
  }
  return reinterpret_cast<Control*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

std::wstring Control::Text() const {
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(handle_)),
                    L'\0');
  const int copied =
      GetWindowTextW(handle_, text.data(), static_cast<int>(text.size()) + 1);
  text.resize(static_cast<std::size_t>(copied));
  return text;
}

const ComponentLayout& Control::layout() const {
  static constexpr ComponentLayout kNoRow{};
  return layout_ ? *layout_ : kNoRow;
}

void Control::SetText(std::wstring_view text) {
  const ComponentLayout& row = this->layout();
  // Placed again for the new text, in the font it has unless it has one of
  // its own. The font first: a static control paints its new text at once,
  // in the font it then has, and keeps what it painted where its size
  // leaves it; the size once the text is in.
  std::optional<Placement> place;
  if (layout_) place = PlaceFor(dpi_, text, Font(), GetParent(handle_));
  if (place && place->own_font) TakeFont(*place);
  SetWindowTextW(handle_, std::wstring(text).c_str());
  if (place) {
    RECT now;
    GetWindowRect(handle_, &now);
    const SIZE size{place->rect.right - place->rect.left,
                    place->rect.bottom - place->rect.top};
    if (size.cx != now.right - now.left || size.cy != now.bottom - now.top) {
      SetWindowPos(handle_, nullptr, 0, 0, size.cx, size.cy,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
  }
  SpeakAsLiveRegion(handle_, row.live_setting);
}

HFONT Control::Font() const {
  return reinterpret_cast<HFONT>(SendMessageW(handle_, WM_GETFONT, 0, 0));
}

void Control::Create(const ComponentLayout& row, UINT dpi, HFONT parent_font,
                     HWND parent, int id) {
  layout_ = &row;
  dpi_ = dpi;
  Placement place = PlaceFor(dpi, row.caption, parent_font, parent);
  CreateHandle(row.caption, parent, id, place.rect);
  TakeFont(place);
}

void Control::CreateHandle(std::wstring_view caption, HWND parent, int id,
                           const RECT& place) {
  base_procedure_ = RegisterWindowClass(window_class_, &WindowProcedure);
  const DWORD style = window_class_.style | (parent ? WS_CHILD : 0);
  const auto menu_or_id =
      parent ? reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)) : nullptr;
  creating = this;
  const HWND window = CreateWindowExW(
      window_class_.ex_style, window_class_.name, std::wstring(caption).c_str(),
      style, place.left, place.top, place.right - place.left,
      place.bottom - place.top, parent, menu_or_id, GetModuleHandleW(nullptr),
      nullptr);
  creating = nullptr;
  if (!window) RaiseLastOSError("CreateWindowExW");
  HandleCreated();
}

SIZE Control::SizeFor(UINT dpi, HFONT /*font*/,
                      std::wstring_view /*text*/) const {
  return {ScaleFrom96(layout().bounds_96.width, dpi),
          ScaleFrom96(layout().bounds_96.height, dpi)};
}

Placement Control::PlaceFor(UINT dpi, std::wstring_view text, HFONT parent_font,
                            HWND parent) const {
  const ComponentLayout& row = this->layout();
  const Bounds96& bounds = row.bounds_96;
  Placement place{};
  if (row.font && !row.shrinks_to_fit) {
    place.own_font = CreateScaledFont(*row.font, dpi, text);
  } else if (row.font) {
    RECT client;
    GetClientRect(parent, &client);
    place.own_font = CreateFittedFont(
        *row.font, dpi, text, client.right - ScaleFrom96(bounds.left, dpi));
  }
  place.font = place.own_font ? place.own_font.get() : parent_font;
  const POINT origin{ScaleFrom96(bounds.left, dpi),
                     ScaleFrom96(bounds.top, dpi)};
  const SIZE size = SizeFor(dpi, place.font, text);
  place.rect = {origin.x, origin.y, origin.x + size.cx, origin.y + size.cy};
  return place;
}

void Control::TakeFont(Placement& place) {
  UniqueFont previous = std::exchange(own_font_, std::move(place.own_font));
  SendMessageW(handle_, WM_SETFONT, reinterpret_cast<WPARAM>(place.font),
               FALSE);
}

void Control::ApplyLayout(UINT dpi, HFONT parent_font) {
  dpi_ = dpi;
  Placement place = PlaceFor(dpi, Text(), parent_font, GetParent(handle_));
  TakeFont(place);
  SetWindowPos(handle_, nullptr, place.rect.left, place.rect.top,
               place.rect.right - place.rect.left,
               place.rect.bottom - place.rect.top,
               SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT Control::DefaultHandler(UINT message, WPARAM wparam, LPARAM lparam) {
  return CallWindowProcW(base_procedure_, handle_, message, wparam, lparam);
}

LRESULT Control::WndProc(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_CHAR:
      if (OnKeyPress) {
        auto key = static_cast<wchar_t>(wparam);
        OnKeyPress(this, key);
        if (key == L'\0') return 0;
        wparam = key;
      }
      break;
    case WM_CTLCOLORSTATIC: {
      // Labels and frames take their parent's colour, the button face.
      const auto dc = reinterpret_cast<HDC>(wparam);
      SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
      SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
      return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
    }
    case WM_COMMAND:
      // A control tells its parent of its events; it acts on them itself.
      // The command must carry the control's own ID: the dialog manager's
      // IDOK and IDCANCEL (Enter and Escape where no button is the default)
      // may name the focused control, and mean no event of it.
      if (Control* control = FromHandle(reinterpret_cast<HWND>(lparam));
          control && LOWORD(wparam) == GetDlgCtrlID(control->Handle())) {
        control->Command(HIWORD(wparam));
        return 0;
      }
      break;
    case WM_NCDESTROY: {
      ForgetLiveRegion(handle_);
      const LRESULT result = DefaultHandler(message, wparam, lparam);
      SetWindowLongPtrW(handle_, GWLP_USERDATA, 0);
      handle_ = nullptr;
      return result;
    }
  }
  return DefaultHandler(message, wparam, lparam);
}

LRESULT CALLBACK Control::WindowProcedure(HWND window, UINT message,
                                          WPARAM wparam, LPARAM lparam) {
  Control* control =
      reinterpret_cast<Control*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (!control && creating) {
    control = std::exchange(creating, nullptr);
    control->handle_ = window;
    SetWindowLongPtrW(window, GWLP_USERDATA,
                      reinterpret_cast<LONG_PTR>(control));
  }
  if (!control) return DefWindowProcW(window, message, wparam, lparam);
  try {
    return control->WndProc(message, wparam, lparam);
  } catch (...) {
    HandleFailure(std::current_exception());
    return 0;
  }
}

}  // namespace gui
