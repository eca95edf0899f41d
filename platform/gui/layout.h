// A form's layout as data, the way a form file holds it: one row per
// component, with its geometry, caption, tab order and events, and where a
// control then stands for one dpi and one text.
#pragma once

#include <windows.h>

#include <concepts>
#include <cstddef>
#include <string_view>
#include <variant>

#include "platform/gui/component.h"
#include "platform/gui/fonts.h"
#include "platform/gui/live_regions.h"

namespace gui {

inline constexpr int kNoTabStop = -1;

// Geometry as a layout states it at 96 dpi, relative to the parent's client
// area.
struct Bounds96 {
  int left;
  int top;
  int width;
  int height;
};

class TForm;
// The kinds of control a row can name (standard_controls.h).
class TGroupBox;
class TLabel;
class TEdit;
class TButton;

// A member of a form: `&TMainForm::EditX1` for any form class, held as a
// pointer to a member of TForm, so that one row type serves the layout of
// every form. The cast to the base keeps naming the same member; it may be
// used only on a form of the class that named it, as LoadLayout does.
template <class T>
class FormMember {
 public:
  constexpr FormMember() = default;
  constexpr FormMember(std::nullptr_t) {}
  template <class Form>
  requires std::derived_from<Form, TForm>
  constexpr FormMember(T Form::*member)
      : member_(static_cast<T TForm::*>(member)) {}

  // The member in `form`, an object of the class that named it; null for
  // none.
  template <class Form = TForm>
  T* In(Form& form) const {
    return member_ ? &(form.*member_) : nullptr;
  }

 private:
  T TForm::*member_ = nullptr;
};

// A handler of a form, `&TMainForm::CalcButtonClick`, held as TForm's as a
// FormMember is.
template <class... Args>
class FormHandler {
 public:
  constexpr FormHandler() = default;
  constexpr FormHandler(std::nullptr_t) {}
  template <class Form>
  requires std::derived_from<Form, TForm>
  constexpr FormHandler(void (Form::*handler)(Args...))
      : handler_(static_cast<void (TForm::*)(Args...)>(handler)) {}

  explicit operator bool() const { return handler_ != nullptr; }
  // Runs the handler on `form`, an object of the class that named it.
  template <class Form = TForm>
  void operator()(Form& form, Args... args) const {
    (form.*handler_)(args...);
  }

 private:
  void (TForm::*handler_)(Args...) = nullptr;
};

// One row of a form's layout: everything its control is created from, and
// the handlers of its events. The parent is a frame of the form (none: the
// form itself) and comes before its children. The control keeps the row it
// was made from, so a layout is a table that outlives its forms.
struct ComponentLayout {
  // The member's own name ("EditX1"), as the layout file names its row: the
  // tests find each component by it.
  std::string_view name;
  std::variant<FormMember<TGroupBox>, FormMember<TLabel>, FormMember<TEdit>,
               FormMember<TButton>>
      control;
  FormMember<TGroupBox> parent = nullptr;
  Bounds96 bounds_96;
  std::wstring_view caption;
  int tab_order = kNoTabStop;
  // For a label: the field it names. Screen readers name a field after the
  // label just above it in z-order, so the label is made right before it.
  FormMember<TEdit> focus_control = nullptr;
  const FontLayout96* font = nullptr;  // nullptr: the parent's font
  // A text too long for the parent is drawn smaller, not cut off.
  bool shrinks_to_fit = false;
  // A live region announces every text the program gives it to screen
  // readers, wherever the focus is.
  LiveSetting live_setting = LiveSetting::kOff;
  // The caption of the context menu's item that copies the text; empty for
  // no menu.
  std::wstring_view copy_item = {};
  FormHandler<Component*> on_click = nullptr;
  FormHandler<Component*, wchar_t&> on_key_press = nullptr;
};

// Where a control stands in its parent's client area and the font it draws
// in, for one dpi and one text.
struct Placement {
  RECT rect;
  HFONT font;
  // The control's own font, which `font` is, or null where it draws in its
  // parent's.
  UniqueFont own_font;
};

}  // namespace gui
