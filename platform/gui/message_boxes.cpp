/*
 * Shows modal boxes under one stored owner and caption; until these are set, a box has no owner
 * window and an empty caption.
 */
#include "platform/gui/message_boxes.h"

#include <utility>

namespace gui {
namespace {

MessageBoxOwner owner;

void Show(std::wstring_view message, UINT icon) {
  // A view need not end in a null, which MessageBoxW relies on, hence the copy.
  MessageBoxW(owner.window, std::wstring(message).c_str(),
              owner.caption.c_str(), MB_OK | icon);
}

}  // namespace

void SetMessageBoxOwner(MessageBoxOwner new_owner) {
  owner = std::move(new_owner);
}

void ShowMessage(std::wstring_view message) { Show(message, 0); }

void ShowErrorBox(std::wstring_view message) { Show(message, MB_ICONSTOP); }

}  // namespace gui
