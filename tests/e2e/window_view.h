// A running program's windows seen from another process, as a screen reader
// sees them: their class, text, place and style, asked of the windows
// themselves with a time limit, so that a hung program cannot hang the probe.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

namespace probe {

// How long a question to the program's windows may wait: 2 s, stretched
// inside the emulated PC. This limit alone: the questions are sent without
// SMTO_ABORTIFHUNG, with which Wine gives up at once on a program that has
// not looked at its messages for a fixed 5 s, as a busy emulated one may
// not have (SendMessageTimeoutW fails with error 1460).
UINT TimeoutMs();

std::wstring ClassOf(HWND window);
// Asks the window itself; a hung program gives "".
std::wstring TextOf(HWND window);
DWORD ProcessOf(HWND window);
// Where the window lies in its parent's client area.
RECT RectInParent(HWND window);
// A window's JSON object, left open for more members.
std::string Describe(HWND window);
// Direct children in z-order, which is also the order Tab walks them in.
std::vector<HWND> Children(HWND window);
// The window's JSON object with all its descendants.
std::string Tree(HWND window);
std::vector<HWND> TopLevelWindows();
// The visible top-level window of that caption, or null.
HWND FindMainWindow(std::wstring_view caption);
std::vector<HWND> Descendants(HWND window);
// The entry fields in reading order.
std::vector<HWND> EntryFields(HWND main);

}  // namespace probe
