/*
 * Finds dpi and outer window sizes through per-monitor functions looked up once at run time,
 * falling back to system-wide calls where the lookup yields null.
 */
#include "platform/gui/dpi.h"

#include "platform/gui/system_functions.h"

namespace gui {

UINT SystemDpi() {
  const HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  return dpi > 0 ? static_cast<UINT>(dpi) : kLayoutDpi;
}

UINT WindowDpi(HWND window) {
  static const auto get_dpi_for_window =
      kGetDpiForWindow.LookUp();
  if (get_dpi_for_window) {
    // Zero means the call failed, so the system's dpi stands in.
    if (const UINT dpi = get_dpi_for_window(window)) return dpi;
  }
  return SystemDpi();
}

SIZE WindowSizeForClient(SIZE client, DWORD style, DWORD ex_style, UINT dpi) {
  static const auto adjust_for_dpi =
      kAdjustWindowRectExForDpi.LookUp();
  // The frame pushes left and top below zero, so the differences returned count both edges.
  RECT rect{0, 0, client.cx, client.cy};
  if (adjust_for_dpi) {
    adjust_for_dpi(&rect, style, FALSE, ex_style, dpi);
  } else {
    AdjustWindowRectEx(&rect, style, FALSE, ex_style);
  }
  return {rect.right - rect.left, rect.bottom - rect.top};
}

}  // namespace gui
