/*
 * Runs a callback that may open a modal message box while a second thread polls the caller's
 * top-level windows for it. Once found, the box is read into a SeenBox, then a key is posted to
 * its OK button so that the blocked call can return. The result is handed back only after the
 * polling thread has been joined, so the caller reads it without a lock.
 */
#include "tests/platform/gui/message_box_watcher.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "x86-32-machine/contract/machine_contract.h"

namespace {

// Holds 511 characters and the terminator; a longer text is cut there.
std::wstring WindowText(HWND window) {
  wchar_t text[512] = {};
  GetWindowTextW(window, text, static_cast<int>(std::size(text)));
  return text;
}

BOOL CALLBACK KeepIfMessageBox(HWND window, LPARAM found) {
  if (IsWindowVisible(window) && ClassName(window) == L"#32770") {
    *reinterpret_cast<HWND*>(found) = window;
    // FALSE ends the enumeration, so the first match is the one kept.
    return FALSE;
  }
  return TRUE;
}

HWND FindMessageBox(DWORD thread) {
  HWND found = nullptr;
  EnumThreadWindows(thread, KeepIfMessageBox, reinterpret_cast<LPARAM>(&found));
  return found;
}

// A message box shows a system icon by the shared handle that LoadIcon
// gives every caller in the process.
BoxIcon IconOf(HICON icon) {
  if (!icon) return BoxIcon::kNone;
  const struct {
    const wchar_t* id;
    BoxIcon kind;
  } system_icons[] = {
      {IDI_HAND, BoxIcon::kStop},
      {IDI_QUESTION, BoxIcon::kQuestion},
      {IDI_EXCLAMATION, BoxIcon::kWarning},
      {IDI_ASTERISK, BoxIcon::kInformation},
  };
  for (const auto& system_icon : system_icons) {
    if (LoadIconW(nullptr, system_icon.id) == icon) return system_icon.kind;
  }
  return BoxIcon::kOther;
}

SeenBox Read(HWND box) {
  SeenBox seen;
  seen.caption = WindowText(box);
  const HWND owner = GetWindow(box, GW_OWNER);
  // A modal box disables its owner while it is open; a box with no owner reads as false.
  seen.owner_disabled = owner && !IsWindowEnabled(owner);
  for (HWND child = GetWindow(box, GW_CHILD); child;
       child = GetWindow(child, GW_HWNDNEXT)) {
    if (!IsWindowVisible(child)) continue;
    const std::wstring kind = ClassName(child);
    if (kind == L"Button") {
      seen.buttons.push_back(WindowText(child));
    } else if (kind == L"Static") {
      const auto style = GetWindowLongPtrW(child, GWL_STYLE);
      // The static's type is a number in the low style bits, not a flag, so it is masked out
      // before comparing.
      if ((style & SS_TYPEMASK) == SS_ICON) {
        const auto icon =
            reinterpret_cast<HICON>(SendMessageW(child, STM_GETICON, 0, 0));
        if (icon) seen.icon = IconOf(icon);
      } else if (const std::wstring text = WindowText(child); !text.empty()) {
        seen.text = text;
      }
    }
  }
  return seen;
}

// How long a box may take to open.
std::chrono::milliseconds BoxPatience() {
  return std::chrono::milliseconds(static_cast<long long>(5000 * Slowdown()));
}

}  // namespace

std::wstring ClassName(HWND window) {
  wchar_t name[64] = {};
  GetClassNameW(window, name, static_cast<int>(std::size(name)));
  return name;
}

void ExpectBox(const SeenBox& box, std::wstring_view text, BoxIcon icon) {
  EXPECT_EQ(box.text, text);
  EXPECT_EQ(box.caption, kTestProgramTitle);
  EXPECT_EQ(box.icon, icon);
  EXPECT_EQ(box.buttons, std::vector<std::wstring>{L"OK"});
}

void PrintTo(BoxIcon icon, std::ostream* out) {
  // Indexed by the enumerator's value, so the order must follow BoxIcon: kWarning is 3 and gives
  // "warning".
  static constexpr const char* kNames[] = {"none",    "stop",        "question",
                                           "warning", "information", "other"};
  *out << kNames[static_cast<int>(icon)];
}

std::optional<SeenBox> WatchForMessageBox(
    const std::function<void()>& open, WPARAM key,
    const std::function<void()>& when_done,
    const std::function<bool()>& settled) {
  // Taken before the watcher starts: inside its lambda this call would name the watcher's own
  // thread.
  const DWORD thread = GetCurrentThreadId();
  std::atomic<bool> done{false};
  std::optional<SeenBox> seen;
  std::thread watcher([&] {
    const auto deadline = std::chrono::steady_clock::now() + BoxPatience();
    const auto in_time = [&] {
      // One deadline covers both opening and closing: with 5 seconds, a box found after 4 leaves 1
      // for it to go. With `settled` there is no deadline.
      return settled || std::chrono::steady_clock::now() < deadline;
    };
    HWND box = nullptr;
    while (!done && !box && in_time()) {
      // Asked before looking, so that a box opened before it settled is
      // still found.
      const bool gone_past = settled && settled();
      box = FindMessageBox(thread);
      if (box || gone_past) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (box) {
      seen = Read(box);
      // The box's own loop takes the key like one typed by the user.
      PostMessageW(GetDlgItem(box, IDOK), WM_KEYDOWN, key, 0);
    }
    if (when_done) {
      while (box && IsWindow(box) && in_time()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
      when_done();
    }
  });
  open();
  // Stops the polling when `open` returned without a box.
  done = true;
  // The watcher writes `seen` and uses this frame's locals by reference, so it must end before
  // they are read or destroyed.
  watcher.join();
  return seen;
}
