#include "tests/e2e/window_view.h"

#include <algorithm>
#include <utility>

#include "tests/e2e/probe_json.h"
#include "x86-32-machine/contract/machine_contract.h"

namespace probe {

UINT TimeoutMs() { return static_cast<UINT>(2000 * Slowdown()); }

namespace {

// EnumWindows hands its LPARAM through to here and returns only when the walk is over, so it can
// point to the caller's local vector. Returning TRUE keeps the walk going.
BOOL CALLBACK CollectWindow(HWND window, LPARAM windows) {
  reinterpret_cast<std::vector<HWND>*>(windows)->push_back(window);
  return TRUE;
}

}  // namespace

std::wstring ClassOf(HWND window) {
  wchar_t name[256] = {};
  GetClassNameW(window, name, 256);
  return name;
}

// Asks the window itself, as a screen reader does; a hung program gives "".
std::wstring TextOf(HWND window) {
  DWORD_PTR length = 0;
  if (!SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_NORMAL,
                           TimeoutMs(), &length)) {
    return {};
  }
  std::wstring text(length + 1, L'\0');
  DWORD_PTR copied = 0;
  if (!SendMessageTimeoutW(window, WM_GETTEXT, text.size(),
                           reinterpret_cast<LPARAM>(text.data()),
                           SMTO_NORMAL, TimeoutMs(), &copied)) {
    return {};
  }
  text.resize(std::min<std::size_t>(copied, length));
  return text;
}

DWORD ProcessOf(HWND window) {
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  return process;
}

// Where the window lies in its parent's client area (a top-level window's
// parent is the screen).
RECT RectInParent(HWND window) {
  RECT rect;
  GetWindowRect(window, &rect);
  const HWND parent = GetAncestor(window, GA_PARENT);
  if (parent && parent != GetDesktopWindow()) {
    // The rectangle is passed as two points, so both corners move from screen to parent
    // coordinates.
    MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&rect), 2);
  }
  return rect;
}

// A window's JSON object, left open for more members.
std::string Describe(HWND window) {
  RECT screen;
  GetWindowRect(window, &screen);
  RECT client;
  GetClientRect(window, &client);
  POINT origin{0, 0};
  ClientToScreen(window, &origin);
  std::string json = "{\"hwnd\": " + Number(reinterpret_cast<UINT_PTR>(window));
  json += ", \"class\": " + Quoted(ClassOf(window));
  json += ", \"text\": " + Quoted(TextOf(window));
  json += ", \"rect\": " + Rect(screen);
  json += ", \"in_parent\": " + Rect(RectInParent(window));
  // A client rectangle starts at 0, 0, so its right and bottom are the width and height; the
  // position comes from the origin mapped to the screen.
  json += ", \"client\": {\"x\": " + std::to_string(origin.x) +
          ", \"y\": " + std::to_string(origin.y) +
          ", \"w\": " + std::to_string(client.right) +
          ", \"h\": " + std::to_string(client.bottom) + "}";
  json += ", \"style\": " +
          Number(static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE)));
  json += ", \"visible\": " + Bool(IsWindowVisible(window));
  json += ", \"enabled\": " + Bool(IsWindowEnabled(window));
  return json;
}

// Direct children in z-order, which is also the order Tab walks them in.
std::vector<HWND> Children(HWND window) {
  std::vector<HWND> children;
  for (HWND child = GetWindow(window, GW_CHILD); child;
       child = GetWindow(child, GW_HWNDNEXT)) {
    children.push_back(child);
  }
  return children;
}

std::string Tree(HWND window) {
  std::string json = Describe(window) + ", \"children\": [";
  bool first = true;
  for (const HWND child : Children(window)) {
    if (!first) json += ", ";
    first = false;
    json += Tree(child);
  }
  return json + "]}";
}

std::vector<HWND> TopLevelWindows() {
  std::vector<HWND> windows;
  EnumWindows(&CollectWindow, reinterpret_cast<LPARAM>(&windows));
  return windows;
}

HWND FindMainWindow(std::wstring_view caption) {
  for (const HWND window : TopLevelWindows()) {
    wchar_t text[256] = {};
    GetWindowTextW(window, text, 256);
    if (caption == text && IsWindowVisible(window)) return window;
  }
  return nullptr;
}

std::vector<HWND> Descendants(HWND window) {
  std::vector<HWND> all;
  for (const HWND child : Children(window)) {
    // Each child goes in ahead of its own descendants; the starting window itself is left out.
    all.push_back(child);
    const std::vector<HWND> below = Descendants(child);
    all.insert(all.end(), below.begin(), below.end());
  }
  return all;
}

// The entry fields in reading order: frame by frame from the left, top down
// within a frame.
std::vector<HWND> EntryFields(HWND main) {
  std::vector<HWND> edits;
  for (const HWND window : Descendants(main)) {
    if (ClassOf(window) == L"TEdit") edits.push_back(window);
  }
  // Screen coordinates make fields of different parents comparable. A field at top 300 in a frame
  // at left 10 precedes one at top 50 in a frame at left 200. Equal keys keep the order
  // Descendants gave.
  auto key = [](HWND edit) {
    RECT frame, own;
    GetWindowRect(GetAncestor(edit, GA_PARENT), &frame);
    GetWindowRect(edit, &own);
    return std::pair(frame.left, own.top);
  };
  std::stable_sort(edits.begin(), edits.end(),
                   [&](HWND a, HWND b) { return key(a) < key(b); });
  return edits;
}

}  // namespace probe
