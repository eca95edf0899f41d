#include "platform/forms.h"

#include <algorithm>

#include "platform/application.h"
#include "platform/dpi.h"

namespace platform {
namespace {

// Control IDs start above IDOK and IDCANCEL, which the dialog manager sends
// for Enter and Escape: no control of ours answers to them.
constexpr int kFirstControlId = 100;

}  // namespace

TForm::TForm(const wchar_t* class_name)
    : TControl({class_name, nullptr,
                WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN,
                0}) {}

void TForm::Show() {
  ShowWindow(Handle(), SW_SHOWNORMAL);
  UpdateWindow(Handle());
}

void TForm::CreateWindows(std::wstring_view caption, SIZE client_size,
                          const TFontDesign& font,
                          const std::vector<Component>& components) {
  client_size_ = client_size;
  font_design_ = font;
  CreateHandle(nullptr, caption, 0, {});
  int id = kFirstControlId;
  for (const Component& component : components) {
    const TControl* parent = component.design.parent;
    component.control->CreateHandle(parent ? parent->Handle() : Handle(),
                                    component.caption, id++, component.design);
    components_.push_back(component.control);
  }
  StackComponents(components);
  ScaleLayout(WindowDpi(Handle()));
  CenterOnDesktop();
}

// The dialog manager moves the focus through siblings in z-order (and into
// frames, which are control parents), so the tab stops are stacked in tab
// order. Screen readers name a field after the static control just above it
// in z-order, so each label goes right above the field it names. Labels take
// no focus: where they sit changes nothing for Tab.
void TForm::StackComponents(const std::vector<Component>& components) {
  std::vector<const Component*> stops;
  for (const Component& component : components) {
    if (component.tab_order != kNoTabStop) stops.push_back(&component);
  }
  std::stable_sort(stops.begin(), stops.end(),
                   [](auto a, auto b) { return a->tab_order < b->tab_order; });
  const auto to_bottom = [](const TControl* control) {
    SetWindowPos(control->Handle(), HWND_BOTTOM, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  };
  for (const Component* stop : stops) {
    for (const Component& label : components) {
      if (label.focus_control == stop->control) to_bottom(label.control);
    }
    to_bottom(stop->control);
  }
}

void TForm::ScaleLayout(UINT dpi) {
  UniqueFont previous = std::move(font_);
  font_ = CreateScaledFont(*font_design_, dpi);
  for (TControl* control : components_) {
    const TControl* parent = control->design().parent;
    control->ApplyLayout(dpi, parent ? parent->Font() : font_.get());
  }
  const auto style = static_cast<DWORD>(GetWindowLongPtrW(Handle(), GWL_STYLE));
  const auto ex_style =
      static_cast<DWORD>(GetWindowLongPtrW(Handle(), GWL_EXSTYLE));
  const SIZE client{Scale(client_size_.cx, dpi), Scale(client_size_.cy, dpi)};
  const SIZE size = WindowSizeForClient(client, style, ex_style, dpi);
  SetWindowPos(Handle(), nullptr, 0, 0, size.cx, size.cy,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TForm::CenterOnDesktop() {
  RECT frame;
  GetWindowRect(Handle(), &frame);
  const int left =
      GetSystemMetrics(SM_XVIRTUALSCREEN) +
      (GetSystemMetrics(SM_CXVIRTUALSCREEN) - (frame.right - frame.left)) / 2;
  const int top =
      GetSystemMetrics(SM_YVIRTUALSCREEN) +
      (GetSystemMetrics(SM_CYVIRTUALSCREEN) - (frame.bottom - frame.top)) / 2;
  SetWindowPos(Handle(), nullptr, left, top, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT TForm::WndProc(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_ACTIVATE:
      if (LOWORD(wparam) == WA_INACTIVE) {
        const HWND focus = GetFocus();
        if (focus && IsChild(Handle(), focus)) focused_ = focus;
      } else if (!HIWORD(wparam)) {  // not while minimised
        if (!focused_ || !IsChild(Handle(), focused_)) {
          focused_ = GetNextDlgTabItem(Handle(), nullptr, FALSE);
        }
        SetFocus(focused_);
      }
      return 0;
    case DM_GETDEFID: {
      // The button Enter presses: the focused one, drawn as the default
      // while it has the focus. With the focus in a field there is none.
      const HWND focus = GetFocus();
      if (focus && IsChild(Handle(), focus) &&
          (SendMessageW(focus, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON)) {
        return MAKELRESULT(GetDlgCtrlID(focus), DC_HASDEFID);
      }
      return 0;
    }
    // Nor may anyone make a lasting default, which Enter in a field would
    // then press.
    case DM_SETDEFID: return FALSE;
    case WM_SETTINGCHANGE: Application.SettingChange(); break;
    case WM_DPICHANGED: {
      ScaleLayout(LOWORD(wparam));
      const RECT& suggested = *reinterpret_cast<const RECT*>(lparam);
      SetWindowPos(Handle(), nullptr, suggested.left, suggested.top,
                   suggested.right - suggested.left,
                   suggested.bottom - suggested.top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
      return 0;
    }
    case WM_DESTROY:
      if (Application.MainForm() == this) PostQuitMessage(0);
      break;
  }
  return TControl::WndProc(message, wparam, lparam);
}

}  // namespace platform
