/*
 * Wraps MessageBoxW, taking the owner window and caption from the global Application.
 */
#include "platform/dialogs.h"

#include <windows.h>

#include <string>

#include "platform/application.h"

namespace platform {

void ShowMessage(std::wstring_view message) {
  const TForm* owner = Application.MainForm();
  // The copy supplies the terminating null that a view may lack.
  MessageBoxW(owner ? owner->Handle() : nullptr, std::wstring(message).c_str(),
              Application.Title().c_str(), MB_OK);
}

}  // namespace platform
