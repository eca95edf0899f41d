// The program's message boxes.
#pragma once

#include <string_view>

namespace platform {

// The information box: the message with no icon, the application's title as
// caption, and one OK button that both Enter and Escape press. It is modal
// over the main form and centred on the screen.
void ShowMessage(std::wstring_view message);

}  // namespace platform
