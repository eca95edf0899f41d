#include "platform/gui/forms.h"

#include <algorithm>
#include <string>

#include "platform/gui/dpi.h"

namespace gui {
namespace {

// Control IDs start above IDOK and IDCANCEL, which the dialog manager sends
// for Enter and Escape: no control of ours answers to them.
constexpr int kFirstControlId = 100;

SettingsChangeHandler settings_change_handler = nullptr;

}  // namespace

void SetSettingsChangeHandler(SettingsChangeHandler handler) {
  settings_change_handler = handler;
}

TForm::TForm(const wchar_t* class_name)
    : Control({class_name, nullptr,
               WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN, 0}) {
}

void TForm::Show() {
  ShowWindow(Handle(), SW_SHOWNORMAL);
  UpdateWindow(Handle());
}

void TForm::CreateFormWindow(std::wstring_view caption, SIZE client_size_96,
                             const FontDesign96& font) {
  client_size_96_ = client_size_96;
  font_design_ = font;
  Design design;
  design.caption = caption;
  Create(design);
}

void TForm::AddComponent(Control& control, const Design& design) {
  const int id = kFirstControlId + static_cast<int>(components_.size());
  control.Create(design, Handle(), id);
  components_.push_back(&control);
}

void TForm::FinishLayout() {
  StackComponents();
  ScaleLayout(WindowDpi(Handle()));
  CenterOnDesktop();
}

// The dialog manager moves the focus through siblings in z-order (and into
// frames, which are control parents), so the tab stops are stacked in tab
// order. Screen readers name a field after the static control just above it
// in z-order, so each label goes right above the field it names. Labels take
// no focus: where they sit changes nothing for Tab.
void TForm::StackComponents() {
  std::vector<Control*> stops;
  for (Control* control : components_) {
    if (control->design().tab_order != kNoTabStop) stops.push_back(control);
  }
  std::stable_sort(stops.begin(), stops.end(), [](auto a, auto b) {
    return a->design().tab_order < b->design().tab_order;
  });
  const auto to_bottom = [](const Control* control) {
    SetWindowPos(control->Handle(), HWND_BOTTOM, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  };
  for (const Control* stop : stops) {
    for (const Control* label : components_) {
      if (label->design().focus_control == stop) to_bottom(label);
    }
    to_bottom(stop);
  }
}

void TForm::ScaleLayout(UINT dpi) {
  // The old font stays alive until every child has the new one: a control
  // keeps drawing with the font it was last given.
  UniqueFont previous = std::move(font_);
  // The form's font draws the texts of every control without a font of its
  // own: its face must have them all.
  std::wstring texts;
  for (const Control* control : components_) {
    if (!control->design().font) texts += control->Text();
  }
  font_ = CreateScaledFont(*font_design_, dpi, texts);
  for (Control* control : components_) {
    const Control* parent = control->design().parent;
    control->ApplyLayout(dpi, parent ? parent->Font() : font_.get());
  }
  const auto style = static_cast<DWORD>(GetWindowLongPtrW(Handle(), GWL_STYLE));
  const auto ex_style =
      static_cast<DWORD>(GetWindowLongPtrW(Handle(), GWL_EXSTYLE));
  const SIZE client{ScaleFrom96(client_size_96_.cx, dpi),
                    ScaleFrom96(client_size_96_.cy, dpi)};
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
    case WM_SETTINGCHANGE:
      if (settings_change_handler) settings_change_handler();
      break;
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
      if (is_main_form_) PostQuitMessage(0);
      break;
  }
  return Control::WndProc(message, wparam, lparam);
}

}  // namespace gui
