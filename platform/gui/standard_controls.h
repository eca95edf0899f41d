// The standard controls a form is made of.
#pragma once

#include "platform/gui/controls.h"

namespace gui {

// A titled frame around a group of controls, which are its child windows.
// It draws its caption itself, unclipped: the system's frame clips the
// caption to its advance widths, and at some sizes a scalable font's glyphs
// reach a pixel or two past them.
class TGroupBox : public Control {
 public:
  TGroupBox();

 protected:
  LRESULT WndProc(UINT message, WPARAM wparam, LPARAM lparam) override;

 private:
  void Paint(HDC dc);
};

// One line of text that never wraps; text beyond its parent's edge is cut
// off, unless its font shrinks to fit. It is as large as its caption in its
// font, from its creation on and again whenever the caption, the font or the
// dpi changes: the size in its row fits the caption only in the font it was
// measured in. It grows to the right of its left edge. Where its row names
// a copy item, a right-click opens a menu with that item, which puts
// the whole caption on the clipboard.
class TLabel : public Control {
 public:
  TLabel();

 protected:
  LRESULT WndProc(UINT message, WPARAM wparam, LPARAM lparam) override;
  SIZE SizeFor(UINT dpi, HFONT font, std::wstring_view text) const override;

 private:
  // The copy menu at `where` on the screen.
  void ShowCopyMenu(POINT where);
};

// A single-line entry field with no length limit.
class TEdit : public Control {
 public:
  TEdit();

 protected:
  void HandleCreated() override;
};

// A push button; OnClick runs on a click, on Space, or on Enter while it has
// the focus. It is drawn as the default button exactly while it has the
// focus, however the focus came to it.
class TButton : public Control {
 public:
  TButton();

 protected:
  LRESULT WndProc(UINT message, WPARAM wparam, LPARAM lparam) override;
  void Command(WORD notification) override;
};

}  // namespace gui
