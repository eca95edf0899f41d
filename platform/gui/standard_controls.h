// The standard controls a form is made of.
#pragma once

#include "platform/gui/controls.h"

namespace gui {

// A titled frame around a group of controls, which are its child windows.
class TGroupBox : public Control {
 public:
  TGroupBox();

 protected:
  LRESULT WndProc(UINT message, WPARAM wparam, LPARAM lparam) override;
};

// One line of text that never wraps; text beyond its parent's edge is cut
// off. It sizes itself to its caption in its font, from the first layout on
// and again whenever the caption, the font or the dpi changes: the designed
// size fits the caption only in the font it was designed with. It grows to
// the right of its left edge.
class TLabel : public Control {
 public:
  TLabel();

 protected:
  void AdjustBounds() override;
  void TextChanged() override;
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
