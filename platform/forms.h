// Forms: top-level windows whose layout is data, the way a form file holds
// it: one table of components with their geometry, captions, tab order and
// events.
#pragma once

#include <optional>
#include <span>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/controls.h"
#include "platform/standard_controls.h"

namespace platform {

inline constexpr int kNoTabStop = -1;

// A component of a form of class Form: a member of one of the control types.
template <class Form>
using TComponentField = std::variant<TGroupBox Form::*, TLabel Form::*,
                                     TEdit Form::*, TButton Form::*>;

// The handler a component's event is bound to: OnClick for a notify handler,
// OnKeyPress for a key-press handler.
template <class Form>
using TFormEvent = std::variant<std::monostate, void (Form::*)(TObject* sender),
                                void (Form::*)(TObject* sender, wchar_t& key)>;

// One row of a layout. The parent is a frame of the form, or nullptr for the
// form itself, and comes before its children.
template <class Form>
struct TComponentRow {
  TComponentField<Form> component;
  TGroupBox Form::*parent;
  TBounds bounds;
  std::wstring_view caption;
  int tab_order = kNoTabStop;
  TFormEvent<Form> event = {};
  // For a label: the field it names. Screen readers name a field after the
  // label just above it in z-order, so the label is stacked there.
  TEdit Form::*focus_control = nullptr;
  const TFontDesign* font = nullptr;  // nullptr: the parent's font
};

template <class Form>
struct TFormLayout {
  std::wstring_view caption;
  SIZE client_size;  // at 96 dpi
  TFontDesign font;
  std::span<const TComponentRow<Form>> components;
};

// A top-level window with a fixed frame, a system menu, a close and a
// minimise button (no maximise), in the button-face colour, centred on the
// desktop when it is first laid out. Keyboard focus moves in tab order; it
// starts on the first control in that order, and comes back to the control
// that had it whenever the form is activated again. No control is a default
// or cancel button: Enter presses a button only while it has the focus, and
// Enter and Escape elsewhere press nothing.
class TForm : public TControl {
 public:
  void Show();

 protected:
  // `class_name` names the form's window class, as the form's own class.
  explicit TForm(const wchar_t* class_name);

  // Creates the form's window and its components' from `layout`, binding
  // their events to this form's handlers.
  template <class Form>
  void LoadLayout(const TFormLayout<Form>& layout);

  LRESULT WndProc(UINT message, WPARAM wparam, LPARAM lparam) override;

 private:
  struct Component {
    TControl* control;
    std::wstring_view caption;
    int tab_order;
    const TControl* focus_control;
    Design design;
  };

  void CreateWindows(std::wstring_view caption, SIZE client_size,
                     const TFontDesign& font,
                     const std::vector<Component>& components);
  void StackComponents(const std::vector<Component>& components);
  void ScaleLayout(UINT dpi);
  void CenterOnDesktop();

  std::vector<TControl*> components_;
  SIZE client_size_{};
  std::optional<TFontDesign> font_design_;
  UniqueFont font_;
  HWND focused_ = nullptr;
};

template <class Form>
void TForm::LoadLayout(const TFormLayout<Form>& layout) {
  Form& form = static_cast<Form&>(*this);
  std::vector<Component> components;
  for (const TComponentRow<Form>& row : layout.components) {
    TControl& control =
        std::visit([&form](auto field) -> TControl& { return form.*field; },
                   row.component);
    if (const auto handler =
            std::get_if<void (Form::*)(TObject*)>(&row.event)) {
      control.OnClick = [&form, h = *handler](TObject* sender) {
        (form.*h)(sender);
      };
    } else if (const auto key_handler =
                   std::get_if<void (Form::*)(TObject*, wchar_t&)>(
                       &row.event)) {
      control.OnKeyPress = [&form, h = *key_handler](TObject* sender,
                                                     wchar_t& key) {
        (form.*h)(sender, key);
      };
    }
    Design design{row.parent ? &(form.*row.parent) : nullptr, row.bounds,
                  row.font ? std::optional(*row.font) : std::nullopt};
    const TControl* focus_control =
        row.focus_control ? &(form.*row.focus_control) : nullptr;
    components.push_back(
        {&control, row.caption, row.tab_order, focus_control, design});
  }
  CreateWindows(layout.caption, layout.client_size, layout.font, components);
}

}  // namespace platform
