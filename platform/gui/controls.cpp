#include "platform/gui/controls.h"

#include <map>
#include <string>
#include <utility>

#include "platform/gui/dpi.h"
#include "platform/gui/os_errors.h"

namespace gui {
namespace {

// The control whose window CreateWindowExW is making. Its first messages
// arrive before CreateWindowExW has returned the handle, and a top-level
// window's WM_GETMINMAXINFO even before WM_NCCREATE, whose create parameters
// could carry `this`; so it is handed over here, for every message from the
// first.
thread_local Control* creating = nullptr;

FailureHandler failure_handler = nullptr;

// The program's icon, "MAINICON", at the size of the system metrics given.
HICON LoadIconOfSize(HINSTANCE instance, int width_metric, int height_metric) {
  return static_cast<HICON>(LoadImageW(
      instance, L"MAINICON", IMAGE_ICON, GetSystemMetrics(width_metric),
      GetSystemMetrics(height_metric), LR_DEFAULTCOLOR));
}

// Registers a window class once, and returns the procedure of the class it
// is built on.
WNDPROC RegisterWindowClass(const WindowClass& window_class,
                            WNDPROC procedure) {
  static std::map<std::wstring, WNDPROC, std::less<>> registered;
  if (const auto found = registered.find(window_class.name);
      found != registered.end()) {
    return found->second;
  }
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW description{};
  description.cbSize = sizeof description;
  WNDPROC base_procedure = DefWindowProcW;
  if (window_class.base) {
    if (!GetClassInfoExW(nullptr, window_class.base, &description)) {
      RaiseLastOSError("GetClassInfoExW");
    }
    base_procedure = description.lpfnWndProc;
    description.style &= ~CS_GLOBALCLASS;
  } else {
    description.style = CS_DBLCLKS;
    description.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    description.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    // Both sizes the system shows, each from its own image: a missing small
    // icon the system would make from the large one while the window is
    // created, at a cost the window's start can feel.
    description.hIcon = LoadIconOfSize(instance, SM_CXICON, SM_CYICON);
    description.hIconSm = LoadIconOfSize(instance, SM_CXSMICON, SM_CYSMICON);
  }
  description.hInstance = instance;
  description.lpszClassName = window_class.name;
  description.lpfnWndProc = procedure;
  if (!RegisterClassExW(&description)) RaiseLastOSError("RegisterClassExW");
  registered.emplace(window_class.name, base_procedure);
  return base_procedure;
}

}  // namespace

void SetFailureHandler(FailureHandler handler) { failure_handler = handler; }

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

void Control::SetText(std::wstring_view text) {
  // The font first: a static control paints its new text at once, in the
  // font it then has, and keeps what it painted where its size leaves it.
  if (own_font_) ApplyOwnFont(text);
  SetWindowTextW(handle_, std::wstring(text).c_str());
  TextChanged();
  if (design_.live_setting != LiveSetting::kOff) {
    // Marked when it first speaks, not when it is made: the annotation
    // service would cost the window's start a COM apartment and a megabyte,
    // and nothing listens for the mark before the region changes.
    if (!live_region_marked_) {
      MarkLiveRegion(handle_, design_.live_setting);
      live_region_marked_ = true;
    }
    AnnounceLiveRegionChange(handle_);
  }
}

HFONT Control::Font() const {
  return reinterpret_cast<HFONT>(SendMessageW(handle_, WM_GETFONT, 0, 0));
}

void Control::Create(const Design& design, UINT dpi, HFONT parent_font,
                     HWND form, int id) {
  design_ = design;
  dpi_ = dpi;
  const HWND parent = design.parent ? design.parent->Handle() : form;
  if (design.font) own_font_ = OwnFontFor(dpi, design.caption, parent);
  const HFONT font = own_font_ ? own_font_.get() : parent_font;
  const Bounds96& bounds = design.bounds_96;
  const POINT origin{ScaleFrom96(bounds.left, dpi),
                     ScaleFrom96(bounds.top, dpi)};
  const SIZE size = SizeFor(dpi, font, design.caption);
  CreateHandle(design.caption, parent, id,
               {origin.x, origin.y, origin.x + size.cx, origin.y + size.cy});
  SendMessageW(handle_, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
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
  return {ScaleFrom96(design_.bounds_96.width, dpi),
          ScaleFrom96(design_.bounds_96.height, dpi)};
}

UniqueFont Control::OwnFontFor(UINT dpi, std::wstring_view text,
                               HWND parent) const {
  if (!design_.shrinks_to_fit) {
    return CreateScaledFont(*design_.font, dpi, text);
  }
  RECT client;
  GetClientRect(parent, &client);
  return CreateFittedFont(
      *design_.font, dpi, text,
      client.right - ScaleFrom96(design_.bounds_96.left, dpi));
}

void Control::ApplyOwnFont(std::wstring_view text) {
  // The old font stays alive until the control has taken the new one: a
  // control keeps drawing with the font it was last given.
  UniqueFont previous = std::move(own_font_);
  own_font_ = OwnFontFor(dpi_, text, GetParent(handle_));
  SendMessageW(handle_, WM_SETFONT, reinterpret_cast<WPARAM>(own_font_.get()),
               FALSE);
}

void Control::ApplyLayout(UINT dpi, HFONT parent_font) {
  dpi_ = dpi;
  if (design_.font) {
    ApplyOwnFont(Text());
  } else {
    SendMessageW(handle_, WM_SETFONT, reinterpret_cast<WPARAM>(parent_font),
                 FALSE);
  }
  const Bounds96& bounds = design_.bounds_96;
  const SIZE size = SizeFor(dpi, Font(), Text());
  SetWindowPos(handle_, nullptr, ScaleFrom96(bounds.left, dpi),
               ScaleFrom96(bounds.top, dpi), size.cx, size.cy,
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
      if (live_region_marked_) UnmarkLiveRegion(handle_);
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
    if (failure_handler) failure_handler(std::current_exception());
    return 0;
  }
}

}  // namespace gui
