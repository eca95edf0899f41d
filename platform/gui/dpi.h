// Layouts are stated at 96 dpi; this is the one place that scales them to
// the screen, so that the program draws sharp at any scale.
#pragma once

#include <windows.h>

namespace gui {

inline constexpr UINT kLayoutDpi = 96;

// Scales a length stated at 96 dpi to `dpi`, rounding half away from zero.
inline int ScaleFrom96(int length_96, UINT dpi) {
  return MulDiv(length_96, static_cast<int>(dpi), kLayoutDpi);
}

// The system's dpi: that of the primary monitor when the user signed in.
UINT SystemDpi();

// The dpi of the monitor a window is on, or the system's where Windows
// predates per-monitor scaling.
UINT WindowDpi(HWND window);

// The outer size of a top-level window whose client area is `client`.
SIZE WindowSizeForClient(SIZE client, DWORD style, DWORD ex_style, UINT dpi);

}  // namespace gui
