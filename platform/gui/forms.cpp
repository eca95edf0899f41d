#include "platform/gui/forms.h"

#include <algorithm>
#include <string>
#include <utility>
#include <variant>

#include "platform/gui/dpi.h"

namespace gui {
namespace {

// Control IDs start above IDOK and IDCANCEL, which the dialog manager sends
// for Enter and Escape: no control of ours answers to them.
constexpr int kFirstControlId = 100;

constexpr DWORD kFormStyle =
    WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
constexpr DWORD kFormExStyle = 0;

SettingsChangeHandler settings_change_handler = nullptr;

CreationDpis creation_dpis;

// The controls in the order they are made: each parent before its children,
// and among siblings as z-order wants them, since a new child window goes to
// the bottom of its siblings'. The dialog manager moves the focus through
// siblings in z-order (and into frames, which are control parents), so the
// tab stops come in tab order. Screen readers name a field after the static
// control just above it in z-order, so each label comes right before the
// field it names. What neither takes the focus nor names a field comes
// first, where it changes nothing for either.
// The start-up floor makes its controls in this order too, from its own copy
// (bench/startup/make_floor_layout.py, in_creation_order): change both.
std::vector<LaidOutControl> InCreationOrder(
    const std::vector<LaidOutControl>& controls) {
  std::vector<LaidOutControl> ordered;
  std::vector<const Control*> parents{nullptr};
  for (std::size_t next = 0; next < parents.size(); ++next) {
    std::vector<const LaidOutControl*> stops, others;
    for (const LaidOutControl& control : controls) {
      if (control.parent != parents[next]) continue;
      parents.push_back(control.control);
      (control.row->tab_order == kNoTabStop ? others : stops)
          .push_back(&control);
    }
    std::stable_sort(stops.begin(), stops.end(), [](auto a, auto b) {
      return a->row->tab_order < b->row->tab_order;
    });
    const auto names = [](const LaidOutControl* label,
                          const LaidOutControl* stop) {
      return label->names == stop->control;
    };
    for (const LaidOutControl* other : others) {
      if (std::ranges::none_of(stops,
                               [&](auto s) { return names(other, s); })) {
        ordered.push_back(*other);
      }
    }
    for (const LaidOutControl* stop : stops) {
      for (const LaidOutControl* label : others) {
        if (names(label, stop)) ordered.push_back(*label);
      }
      ordered.push_back(*stop);
    }
  }
  return ordered;
}

// Selects the whole text of `control` where it is a field, as the dialog
// manager does when Tab brings the focus to one.
void SelectWholeText(HWND control) {
  if (SendMessageW(control, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) {
    SendMessageW(control, EM_SETSEL, 0, -1);
  }
}

// Where a frame of `size` stands centred on the desktop.
POINT CentredOnDesktop(SIZE size) {
  return {GetSystemMetrics(SM_XVIRTUALSCREEN) +
              (GetSystemMetrics(SM_CXVIRTUALSCREEN) - size.cx) / 2,
          GetSystemMetrics(SM_YVIRTUALSCREEN) +
              (GetSystemMetrics(SM_CYVIRTUALSCREEN) - size.cy) / 2};
}

}  // namespace

void SetSettingsChangeHandler(SettingsChangeHandler handler) {
  settings_change_handler = handler;
}

void SetCreationDpis(const CreationDpis& dpis) { creation_dpis = dpis; }

TForm::TForm(const wchar_t* class_name)
    : Control({class_name, nullptr, kFormStyle, kFormExStyle}) {}

void TForm::Show() {
  ShowWindow(Handle(), SW_SHOWNORMAL);
  UpdateWindow(Handle());
}

void TForm::LoadLayout(const FormLayout& layout) {
  client_size_96_ = layout.client_size_96;
  font_layout_ = layout.font;
  std::vector<LaidOutControl> controls;
  for (const ComponentLayout& row : layout.components) {
    Control& control = *std::visit(
        [this](auto member) -> Control* { return member.In(*this); },
        row.control);
    if (row.on_click) {
      control.OnClick = [this, handler = row.on_click](gui::Component* sender) {
        handler(*this, sender);
      };
    }
    if (row.on_key_press) {
      control.OnKeyPress = [this, handler = row.on_key_press](
                               gui::Component* sender, wchar_t& key) {
        handler(*this, sender, key);
      };
    }
    controls.push_back(
        {&control, &row, row.parent.In(*this), row.focus_control.In(*this)});
  }
  components_ = InCreationOrder(controls);

  // The system's dpi is a guess at the dpi of the monitor the centred form
  // will be on; the form, once made, knows. Where the guess was wrong, the
  // form is made right while it is still empty.
  UINT dpi = creation_dpis.system();
  CreateHandle(layout.caption, nullptr, 0, CentredFrame(dpi));
  if (const UINT form_dpi = creation_dpis.window(Handle()); form_dpi != dpi) {
    dpi = form_dpi;
    const RECT frame = CentredFrame(dpi);
    SetWindowPos(Handle(), nullptr, frame.left, frame.top,
                 frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  }
  font_ = FontFor(dpi);
  for (const LaidOutControl& component : components_) {
    // IDs in the layout's order, whatever the order of making.
    const int id = kFirstControlId + static_cast<int>(component.row -
                                                      layout.components.data());
    const Control* parent = component.parent;
    component.control->Create(*component.row, dpi,
                              parent ? parent->Font() : font_.get(),
                              parent ? parent->Handle() : Handle(), id);
  }
  // Had the form gone on to a monitor of yet another dpi meanwhile, the
  // layout follows it there.
  if (const UINT form_dpi = creation_dpis.window(Handle()); form_dpi != dpi) {
    ScaleLayout(form_dpi);
  }
}

SIZE TForm::FrameSize(UINT dpi) const {
  const SIZE client{ScaleFrom96(client_size_96_.cx, dpi),
                    ScaleFrom96(client_size_96_.cy, dpi)};
  return WindowSizeForClient(client, kFormStyle, kFormExStyle, dpi);
}

RECT TForm::CentredFrame(UINT dpi) const {
  const SIZE size = FrameSize(dpi);
  const POINT origin = CentredOnDesktop(size);
  return {origin.x, origin.y, origin.x + size.cx, origin.y + size.cy};
}

UniqueFont TForm::FontFor(UINT dpi) const {
  // The form's font draws the texts of every control without a font of its
  // own: its face must have them all.
  std::wstring texts;
  for (const LaidOutControl& component : components_) {
    if (component.row->font) continue;
    if (component.control->Handle()) {
      texts += component.control->Text();
    } else {
      texts += component.row->caption;
    }
  }
  return CreateScaledFont(font_layout_, dpi, texts);
}

void TForm::ScaleLayout(UINT dpi) {
  // The old font stays alive until every child has the new one: a control
  // keeps drawing with the font it was last given.
  UniqueFont previous = std::exchange(font_, FontFor(dpi));
  // The form first: a control that fits its text into its parent measures
  // the parent's client area at the new dpi.
  const SIZE size = FrameSize(dpi);
  SetWindowPos(Handle(), nullptr, 0, 0, size.cx, size.cy,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  for (const LaidOutControl& component : components_) {
    const Control* parent = component.parent;
    component.control->ApplyLayout(dpi, parent ? parent->Font() : font_.get());
  }
}

LRESULT TForm::WndProc(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_ACTIVATE:
      if (LOWORD(wparam) == WA_INACTIVE) {
        const HWND focus = GetFocus();
        if (focus && IsChild(Handle(), focus)) focused_ = focus;
      } else if (!HIWORD(wparam)) {  // not while minimised
        if (!focused_ || !IsChild(Handle(), focused_)) {
          // The keyboard brings the focus to the first stop, so it comes
          // as Tab brings it: a field's whole text selected, for typing to
          // replace. Coming back, the focus finds its field as it left it.
          focused_ = GetNextDlgTabItem(Handle(), nullptr, FALSE);
          SetFocus(focused_);
          SelectWholeText(focused_);
        } else {
          SetFocus(focused_);
        }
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
