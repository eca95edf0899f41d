// The base of every component: a real window of its own, so that screen
// readers and UI automation see each one, labels included.
//
// A control's window class is a superclass of a system class under the
// control's own name ("TEdit" on top of "Edit"), and every message of every
// control passes through one window procedure. That procedure is the one
// place where failures stop: no C++ exception crosses into Windows' frames;
// each goes to the failure handler that the application installs instead.
#pragma once

#include <windows.h>

#include <concepts>
#include <cstddef>
#include <exception>
#include <functional>
#include <string>
#include <string_view>
#include <variant>

#include "platform/gui/fonts.h"
#include "platform/gui/live_regions.h"

namespace gui {

// Empty on purpose: the type of a handler's Sender, which no handler reads.
class Component {
 public:
  virtual ~Component() = default;
};

using NotifyEvent = std::function<void(Component* sender)>;
// Key may be replaced; the null character swallows the keystroke.
using KeyPressEvent = std::function<void(Component* sender, wchar_t& key)>;

inline constexpr int kNoTabStop = -1;

// What becomes of a failure that escapes a control's event handler. The
// application installs its error report here; until then such a failure is
// dropped, as nothing could show it.
using FailureHandler = void (*)(std::exception_ptr failure) noexcept;
void SetFailureHandler(FailureHandler handler);

// Geometry as a layout states it at 96 dpi, relative to the parent's client
// area.
struct Bounds96 {
  int left;
  int top;
  int width;
  int height;
};

// A component's window class: `name` on top of the system class `base`
// (nullptr for a class of our own), with the styles its windows start with.
struct WindowClass {
  const wchar_t* name;
  const wchar_t* base;
  DWORD style;
  DWORD ex_style;
};

class TForm;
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

class Control : public Component {
 public:
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;
  ~Control() override;

  HWND Handle() const { return handle_; }
  static Control* FromHandle(HWND window);

  // The caption of a label, frame, button or form; the text of an edit.
  // A control made from a row is placed again for a new text: a label takes
  // the text's size, a font of its own is chosen for the text.
  std::wstring Text() const;
  void SetText(std::wstring_view text);

  NotifyEvent OnClick;
  KeyPressEvent OnKeyPress;

  // The row the control was made from; for a form, which is made from no
  // row, an empty one.
  const ComponentLayout& layout() const;

  // Creates the window as `row` says, as child `id` of `parent`, once and
  // in its final state for `dpi`: in its place, at its size, with its font.
  // `parent_font` is the font it takes when it has none of its own. A font
  // of its own is chosen for its text, and again for each new text.
  void Create(const ComponentLayout& row, UINT dpi, HFONT parent_font,
              HWND parent, int id);
  // Places the control and sets its font again, for a new `dpi`.
  void ApplyLayout(UINT dpi, HFONT parent_font);
  HFONT Font() const;

 protected:
  explicit Control(const WindowClass& window_class);

  // Makes the window, with `caption`, at `place`: in the client area of
  // `parent` as its child `id`, or on the screen where there is no parent.
  void CreateHandle(std::wstring_view caption, HWND parent, int id,
                    const RECT& place);

  virtual LRESULT WndProc(UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT DefaultHandler(UINT message, WPARAM wparam, LPARAM lparam);
  // The dpi it was made at, or last laid out at.
  UINT Dpi() const { return dpi_; }

  // The size the control takes at `dpi` when it shows `text` in `font`: its
  // size in its row, scaled, unless its kind sizes itself to its text.
  virtual SIZE SizeFor(UINT dpi, HFONT font, std::wstring_view text) const;

  // Hooks for the kinds of control: the window exists; it tells of an event
  // of its own (WM_COMMAND's notification).
  virtual void HandleCreated() {}
  virtual void Command(WORD /*notification*/) {}

 private:
  static LRESULT CALLBACK WindowProcedure(HWND window, UINT message,
                                          WPARAM wparam, LPARAM lparam);

  WindowClass window_class_;
  WNDPROC base_procedure_ = nullptr;
  HWND handle_ = nullptr;
  // The one placement, at creation and after: where the control stands at
  // `dpi` showing `text`, in its own font made for them or in
  // `parent_font`, in `parent`'s client area.
  Placement PlaceFor(UINT dpi, std::wstring_view text, HFONT parent_font,
                     HWND parent) const;
  // Gives the control the font of `place`. The old font stays alive until
  // the control has taken the new one: a control keeps drawing with the font
  // it was last given.
  void TakeFont(Placement& place);

  const ComponentLayout* layout_ = nullptr;
  UINT dpi_ = 0;
  UniqueFont own_font_;
  bool live_region_marked_ = false;
};

}  // namespace gui
