// Message boxes are modal: they run their own loop on the thread that opens
// them. A watcher on another thread reads the box the way a screen reader
// would, then presses a key in it so that the test can go on.
#pragma once

#include <windows.h>

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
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
// Escape). Returns nullopt if no box opened. `when_done`, if given, runs on
// the watcher's thread once the box has gone, or no box came: for an `open`
// that returns only when told to, such as a message loop.
//
// `settled`, if given, says from the watcher's thread that no box can come
// any more (the program has gone past where it would open one), and replaces
// the few seconds: the watcher then waits for the box, or for that, however
// slowly the program runs, and the test's own time limit bounds the wait.
std::optional<SeenBox> WatchForMessageBox(
    const std::function<void()>& open, WPARAM key = VK_RETURN,
    const std::function<void()>& when_done = nullptr,
    const std::function<bool()>& settled = nullptr);

// The title every box of the test program must show as its caption: the
// program's file name up to its first dot, as the test program's main states
// it (the names are in lower case already, so no case rule comes into it).
extern const wchar_t kTestProgramTitle[];

// The check every box of the program gets: `text`, the application's title as
// its caption, `icon`, and one OK button.
void ExpectBox(const SeenBox& box, std::wstring_view text, BoxIcon icon);

// A window's class name, by which the watcher knows a message box.
std::wstring ClassName(HWND window);
