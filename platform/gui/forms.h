// Forms: top-level windows whose layout is data, the way a form file holds
// it: one table of components with their geometry, captions, tab order and
// events.
#pragma once

#include <optional>
#include <span>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/gui/controls.h"
#include "platform/gui/dpi.h"
#include "platform/gui/standard_controls.h"

namespace gui {

// A component of a form of class Form: a member of one of the control types.
template <class Form>
using ComponentField = std::variant<TGroupBox Form::*, TLabel Form::*,
                                    TEdit Form::*, TButton Form::*>;

// One row of a layout: everything its control is created from. The parent
// is a frame of the form (nullptr: the form itself) and comes before its
// children. Each event has its own column.
template <class Form>
struct ComponentRow {
  ComponentField<Form> control;
  TGroupBox Form::*parent = nullptr;
  Bounds96 bounds_96;
  std::wstring_view caption;
  int tab_order = kNoTabStop;
  // For a label: the field it names. Screen readers name a field after the
  // label just above it in z-order, so the label is made right before it.
  TEdit Form::*focus_control = nullptr;
  const FontDesign96* font = nullptr;  // nullptr: the parent's font
  // A text too long for the parent is drawn smaller, not cut off.
  bool shrinks_to_fit = false;
  // A live region announces every text the program gives it to screen
  // readers, wherever the focus is.
  LiveSetting live_setting = LiveSetting::kOff;
  // The caption of the context menu's item that copies the text; empty for
  // no menu.
  std::wstring_view copy_item = {};
  void (Form::*on_click)(Component* sender) = nullptr;
  void (Form::*on_key_press)(Component* sender, wchar_t& key) = nullptr;
};

// A component of a layout, and what it is made from.
struct DesignedControl {
  Control* control;
  Control::Design design;
};

// What a form does when the system announces that its settings changed.
// The application installs its own (it reads the regional settings again);
// until then, nothing.
using SettingsChangeHandler = void (*)();
void SetSettingsChangeHandler(SettingsChangeHandler handler);

// Where a form made from now on learns its dpis: the system's, a guess made
// before its window exists, and its window's own once it does. They differ
// where the form opens on a monitor other than the primary one, which no
// test machine has; so a test puts in dpis of its own, and the defaults back.
struct CreationDpis {
  UINT (*system)() = SystemDpi;
  UINT (*window)(HWND) = WindowDpi;
};
void SetCreationDpis(const CreationDpis& dpis);

template <class Form>
struct FormLayout {
  std::wstring_view caption;
  SIZE client_size_96;
  FontDesign96 font;
  std::span<const ComponentRow<Form>> components;
};

// A top-level window with a fixed frame, a system menu, a close and a
// minimise button (no maximise), in the button-face colour, centred on the
// desktop when it is made. Keyboard focus moves in tab order; it starts on
// the first control in that order (a field with its whole text selected, as
// Tab leaves it), and comes back to the control that had it, as it was,
// whenever the form is activated again. No control is a default
// or cancel button: Enter presses a button only while it has the focus, and
// Enter and Escape elsewhere press nothing.
class TForm : public Control {
 public:
  void Show();

 protected:
  // `class_name` names the form's window class, as the form's own class.
  explicit TForm(const wchar_t* class_name);

  // Creates the form's window and its components' from `layout`, binding
  // their events to this form's handlers. Each window is made once, in its
  // final state for the dpi of the monitor the form is on.
  template <class Form>
  void LoadLayout(const FormLayout<Form>& layout);

  LRESULT WndProc(UINT message, WPARAM wparam, LPARAM lparam) override;

 private:
  friend class TApplication;

  // Closing the main form ends the program; the application says which
  // form that is.
  void MakeMainForm() { is_main_form_ = true; }

  void CreateWindows(std::wstring_view caption, SIZE client_size_96,
                     const FontDesign96& font,
                     const std::vector<DesignedControl>& controls);
  // The form's frame at `dpi`: its size, and its place centred on the
  // desktop.
  SIZE FrameSize(UINT dpi) const;
  RECT CentredFrame(UINT dpi) const;
  void ScaleLayout(UINT dpi);

  std::vector<Control*> components_;
  SIZE client_size_96_{};
  std::optional<FontDesign96> font_design_;
  UniqueFont font_;
  HWND focused_ = nullptr;
  bool is_main_form_ = false;
};

template <class Form>
void TForm::LoadLayout(const FormLayout<Form>& layout) {
  Form& form = static_cast<Form&>(*this);
  std::vector<DesignedControl> controls;
  for (const ComponentRow<Form>& row : layout.components) {
    Control& control = std::visit(
        [&form](auto field) -> Control& { return form.*field; }, row.control);
    if (row.on_click) {
      control.OnClick = [&form, handler = row.on_click](Component* sender) {
        (form.*handler)(sender);
      };
    }
    if (row.on_key_press) {
      control.OnKeyPress = [&form, handler = row.on_key_press](
                               Component* sender, wchar_t& key) {
        (form.*handler)(sender, key);
      };
    }
    controls.push_back(
        {&control,
         {.parent = row.parent ? &(form.*row.parent) : nullptr,
          .bounds_96 = row.bounds_96,
          .caption = row.caption,
          .font = row.font ? std::optional(*row.font) : std::nullopt,
          .shrinks_to_fit = row.shrinks_to_fit,
          .tab_order = row.tab_order,
          .focus_control =
              row.focus_control ? &(form.*row.focus_control) : nullptr,
          .live_setting = row.live_setting,
          .copy_item = row.copy_item}});
  }
  CreateWindows(layout.caption, layout.client_size_96, layout.font, controls);
}

}  // namespace gui
