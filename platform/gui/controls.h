// The base of every component: a real window of its own, so that screen
// readers and UI automation see each one, labels included. A control's
// window class is its own (window_class.h), and every message of every
// control passes through one window procedure. That procedure is the one
// place where failures stop: no C++ exception crosses into Windows' frames;
// each goes to the failure handler (failure_handler.h) instead.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "platform/gui/component.h"
#include "platform/gui/fonts.h"
#include "platform/gui/window_class.h"

namespace gui {

struct ComponentLayout;  // layout.h
struct Placement;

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
};

}  // namespace gui
