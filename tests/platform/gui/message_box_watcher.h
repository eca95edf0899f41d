// Message boxes are modal: they run their own loop on the thread that opens
// them. A watcher on another thread reads the box the way a screen reader
// would, then presses a key in it so that the test can go on.
#pragma once

#include <windows.h>

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

// The icon of a message box: none, one of the system's, or another.
enum class BoxIcon { kNone, kStop, kQuestion, kWarning, kInformation, kOther };
void PrintTo(BoxIcon icon, std::ostream* out);

struct SeenBox {
  std::wstring caption;
  std::wstring text;
  BoxIcon icon = BoxIcon::kNone;
  std::vector<std::wstring> buttons;
  bool owner_disabled = false;
};

// Runs `open` on this thread; if it opens a message box within a few
// seconds, returns what the box showed after closing it with `key` (Enter or
// Escape). Returns nullopt if no box opened.
std::optional<SeenBox> WatchForMessageBox(const std::function<void()>& open,
                                          WPARAM key = VK_RETURN);
