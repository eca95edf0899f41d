// Forms: top-level windows whose layout is data, the way a form file holds
// it: one table of components with their geometry, captions, tab order and
// events.
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "platform/gui/controls.h"
#include "platform/gui/dpi.h"
#include "platform/gui/layout.h"
#include "platform/gui/standard_controls.h"

namespace gui {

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

// A component of a form with its row, its parent (null: the form) and, for
// a label, the field it names.
struct LaidOutControl {
  Control* control;
  const ComponentLayout* row;
  Control* parent;
  const Control* names;
};

// A form's whole layout; its rows outlive the form, which keeps them.
struct FormLayout {
  std::wstring_view caption;
  SIZE client_size_96;
  FontLayout96 font;
  std::span<const ComponentLayout> components;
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

  // Its components with their rows, in the order they were made.
  std::span<const LaidOutControl> Components() const { return components_; }

 protected:
  // `class_name` names the form's window class, as the form's own class.
  explicit TForm(const wchar_t* class_name);

  // Creates the form's window and its components' from `layout`, binding
  // their events to this form's handlers. Each window is made once, in its
  // final state for the dpi of the monitor the form is on.
  void LoadLayout(const FormLayout& layout);

  LRESULT WndProc(UINT message, WPARAM wparam, LPARAM lparam) override;

 private:
  friend class TApplication;

  // Closing the main form ends the program; the application says which
  // form that is.
  void MakeMainForm() { is_main_form_ = true; }

  // The form's frame at `dpi`: its size, and its place centred on the
  // desktop.
  SIZE FrameSize(UINT dpi) const;
  RECT CentredFrame(UINT dpi) const;
  // The one form font, at creation and after: at `dpi`, for the texts of
  // every control without a font of its own (a caption until its control
  // is made).
  UniqueFont FontFor(UINT dpi) const;
  void ScaleLayout(UINT dpi);

  // In the order they are made, each parent before its children.
  std::vector<LaidOutControl> components_;
  SIZE client_size_96_{};
  FontLayout96 font_layout_{};
  UniqueFont font_;
  HWND focused_ = nullptr;
  bool is_main_form_ = false;
};

}  // namespace gui
