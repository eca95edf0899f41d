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

#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/gui/fonts.h"
#include "platform/gui/live_regions.h"

namespace gui {

// Empty on purpose: the type of the design's Sender, which no handler reads.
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

// Geometry as designed at 96 dpi, relative to the parent's client area.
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

class Control : public Component {
 public:
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;
  ~Control() override;

  HWND Handle() const { return handle_; }
  static Control* FromHandle(HWND window);

  // The caption of a label, frame, button or form; the text of an edit.
  std::wstring Text() const;
  void SetText(std::wstring_view text);

  NotifyEvent OnClick;
  KeyPressEvent OnKeyPress;

  // Everything a control is created from, as a form's layout gives it: its
  // parent (null: the form itself), where it sits at 96 dpi, its caption,
  // its own font (none: its parent's), whether that font shrinks so that a
  // long text ends inside the parent, its place in the tab order, for a
  // label the field it names, whether it is a live region (a control that
  // is one announces each text that SetText gives it, the same text again
  // too), and the caption of a context menu item that copies its text
  // (empty: no such menu).
  struct Design {
    Control* parent = nullptr;
    Bounds96 bounds_96{};
    std::wstring_view caption;
    std::optional<FontDesign96> font;
    bool shrinks_to_fit = false;
    int tab_order = kNoTabStop;
    const Control* focus_control = nullptr;
    LiveSetting live_setting = LiveSetting::kOff;
    std::wstring_view copy_item = {};
  };
  const Design& design() const { return design_; }

  // Creates the window as `design` says, as child `id` of the parent's (of
  // `form` for a control without a parent), once and in its final state for
  // `dpi`: in its place, at its size, with its font. `parent_font` is the
  // font it takes when it has none of its own. A font of its own is chosen
  // for its text, and again for each new text.
  void Create(const Design& design, UINT dpi, HFONT parent_font, HWND form,
              int id);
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
  // designed size, scaled, unless its kind sizes itself to its text.
  virtual SIZE SizeFor(UINT dpi, HFONT font, std::wstring_view text) const;

  // Hooks for the kinds of control: the window exists; its text changed; it
  // tells of an event of its own (WM_COMMAND's notification).
  virtual void HandleCreated() {}
  virtual void TextChanged() {}
  virtual void Command(WORD /*notification*/) {}

 private:
  static LRESULT CALLBACK WindowProcedure(HWND window, UINT message,
                                          WPARAM wparam, LPARAM lparam);

  WindowClass window_class_;
  WNDPROC base_procedure_ = nullptr;
  HWND handle_ = nullptr;
  // The control's own font for `dpi` and `text`, in `parent`'s client area.
  UniqueFont OwnFontFor(UINT dpi, std::wstring_view text, HWND parent) const;
  // Makes the control's own font for its dpi and `text`, and gives it.
  void ApplyOwnFont(std::wstring_view text);

  Design design_;
  UINT dpi_ = 0;
  UniqueFont own_font_;
  bool live_region_marked_ = false;
};

}  // namespace gui
