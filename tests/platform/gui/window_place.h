// Where a window stands, as the window tests check it.
#pragma once

#include <windows.h>

// A window's place in its parent's client area.
inline RECT PlaceInParent(HWND window) {
  RECT rect;
  GetWindowRect(window, &rect);
  MapWindowPoints(nullptr, GetParent(window), reinterpret_cast<POINT*>(&rect),
                  2);
  return rect;
}
