// A component's window class: a superclass of a system class under the
// control's own name ("TEdit" on top of "Edit"), or a class of our own.
#pragma once

#include <windows.h>

namespace gui {

// `name` on top of the system class `base` (nullptr for a class of our own),
// with the styles its windows start with.
struct WindowClass {
  const wchar_t* name;
  const wchar_t* base;
  DWORD style;
  DWORD ex_style;
};

// Registers `window_class` with `procedure`, once, and returns the procedure
// of the class it is built on (DefWindowProcW for a class of our own). A
// class of our own has the arrow cursor, the button face and the program's
// icon.
WNDPROC RegisterWindowClass(const WindowClass& window_class, WNDPROC procedure);

}  // namespace gui
