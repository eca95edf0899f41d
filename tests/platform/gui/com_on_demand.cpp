// The COM run time is loaded by the live region itself, on its first mark,
// in a program that imports nothing of it: the program we ship is such a
// program, while the window tests link ole32 and would not notice a mark
// that only finds COM where something else has loaded it.
//
// Exit status: 0 it loaded ole32; 1 it did not; 77 (skipped) where ole32 was
// in the process already before the first mark, so nothing can be told.
#include <windows.h>

#include <cstdio>

#include "platform/gui/live_regions.h"

int wmain() {
  if (GetModuleHandleW(L"ole32.dll")) {
    std::puts("ole32 is loaded before the first mark: nothing to tell");
    return 77;
  }
  // Any window will do: a mark that cannot be made is dropped, and the
  // desktop's is never made by us.
  gui::MarkLiveRegion(GetDesktopWindow(), gui::LiveSetting::kPolite);
  gui::UnmarkLiveRegion(GetDesktopWindow());
  if (!GetModuleHandleW(L"ole32.dll")) {
    std::puts("the first mark did not load ole32: the program's marks "
              "depend on someone else's COM");
    return 1;
  }
  std::puts("the first mark loaded ole32");
  return 0;
}
