// The base of every component: a real window of its own, so that screen
// readers and UI automation see each one, labels included.
//
// A control's window class is a superclass of a system class under the
// control's own name ("TEdit" on top of "Edit"), and every message of every
// control passes through one window procedure. That procedure is the one
// place where failures stop: no C++ exception crosses into Windows' frames;
// each goes to the application's error report instead.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace platform {

class TObject {
 public:
  virtual ~TObject() = default;
};

using TNotifyEvent = std::function<void(TObject* sender)>;
// Key may be replaced; the null character swallows the keystroke.
using TKeyPressEvent = std::function<void(TObject* sender, wchar_t& key)>;

// Geometry as designed at 96 dpi, relative to the parent's client area.
struct TBounds {
  int left;
  int top;
  int width;
  int height;
};

// A font as designed at 96 dpi; a negative height is the character height
// in pixels. Default character set, window-text colour, no style.
struct TFontDesign {
  std::wstring_view name;
  int height;
};

struct FontDeleter {
  void operator()(HFONT font) const { DeleteObject(font); }
};
using UniqueFont = std::unique_ptr<std::remove_pointer_t<HFONT>, FontDeleter>;

// The font of `design` at `dpi`.
UniqueFont CreateScaledFont(const TFontDesign& design, UINT dpi);

// A component's window class: `name` on top of the system class `base`
// (nullptr for a class of our own), with the styles its windows start with.
struct TWindowClass {
  const wchar_t* name;
  const wchar_t* base;
  DWORD style;
  DWORD ex_style;
};

class TControl : public TObject {
 public:
  TControl(const TControl&) = delete;
  TControl& operator=(const TControl&) = delete;
  ~TControl() override;

  HWND Handle() const { return handle_; }
  static TControl* FromHandle(HWND window);

  // The caption of a label, frame, button or form; the text of an edit.
  std::wstring Text() const;
  void SetText(std::wstring_view text);

  TNotifyEvent OnClick;
  TKeyPressEvent OnKeyPress;

  // The design: where the control sits (parent null: on the form), at 96
  // dpi, and its own font (none: its parent's).
  struct Design {
    TControl* parent = nullptr;
    TBounds bounds{};
    std::optional<TFontDesign> font;
  };
  const Design& design() const { return design_; }

  // Creates the window with the design's parent, then lays it out.
  void CreateHandle(HWND parent, std::wstring_view text, int id,
                    const Design& design);
  // Places the control and sets its font for `dpi`; `parent_font` is the
  // font it takes when it has none of its own.
  void ApplyLayout(UINT dpi, HFONT parent_font);
  HFONT Font() const;

 protected:
  explicit TControl(const TWindowClass& window_class);

  virtual LRESULT WndProc(UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT DefaultHandler(UINT message, WPARAM wparam, LPARAM lparam);

  // Hooks for the kinds of control: the window exists; it has been laid out
  // again; its text changed; it tells of an event of its own (WM_COMMAND's
  // notification).
  virtual void HandleCreated() {}
  virtual void AdjustBounds() {}
  virtual void TextChanged() {}
  virtual void Command(WORD /*notification*/) {}

 private:
  static LRESULT CALLBACK WindowProcedure(HWND window, UINT message,
                                          WPARAM wparam, LPARAM lparam);

  TWindowClass window_class_;
  WNDPROC base_procedure_ = nullptr;
  HWND handle_ = nullptr;
  Design design_;
  UniqueFont own_font_;
};

}  // namespace platform
