// The program's message boxes. Each is modal over its owner, centred on the
// screen, and captioned with the application's title; the application says
// which owner and caption those are.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace gui {

struct MessageBoxOwner {
  HWND window = nullptr;  // the main form, once there is one
  std::wstring caption;   // the application's title
};
void SetMessageBoxOwner(MessageBoxOwner owner);

// The information box: the message with no icon and one OK button that both
// Enter and Escape press.
void ShowMessage(std::wstring_view message);

// The error box: the message with the stop icon and an OK button.
void ShowErrorBox(std::wstring_view message);

}  // namespace gui
