#include "platform/gui/window_class.h"

#include "platform/gui/os_errors.h"

namespace gui {
namespace {

// The program's icon, "MAINICON", at the size of the system metrics given.
HICON LoadIconOfSize(HINSTANCE instance, int width_metric, int height_metric) {
  return static_cast<HICON>(LoadImageW(
      instance, L"MAINICON", IMAGE_ICON, GetSystemMetrics(width_metric),
      GetSystemMetrics(height_metric), LR_DEFAULTCOLOR));
}

}  // namespace

// The system keeps which classes are registered: ours are those it finds
// under our instance.
WNDPROC RegisterWindowClass(const WindowClass& window_class,
                            WNDPROC procedure) {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW description{};
  description.cbSize = sizeof description;
  WNDPROC base_procedure = DefWindowProcW;
  if (window_class.base) {
    if (!GetClassInfoExW(nullptr, window_class.base, &description)) {
      RaiseLastOSError("GetClassInfoExW");
    }
    base_procedure = description.lpfnWndProc;
    description.style &= ~CS_GLOBALCLASS;
  }
  WNDCLASSEXW registered{};
  registered.cbSize = sizeof registered;
  if (GetClassInfoExW(instance, window_class.name, &registered)) {
    return base_procedure;
  }
  if (!window_class.base) {
    description.style = CS_DBLCLKS;
    description.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    description.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    // Both sizes the system shows, each from its own image: a missing small
    // icon the system would make from the large one while the window is
    // created, at a cost the window's start can feel.
    description.hIcon = LoadIconOfSize(instance, SM_CXICON, SM_CYICON);
    description.hIconSm = LoadIconOfSize(instance, SM_CXSMICON, SM_CYSMICON);
  }
  description.hInstance = instance;
  description.lpszClassName = window_class.name;
  description.lpfnWndProc = procedure;
  if (!RegisterClassExW(&description)) RaiseLastOSError("RegisterClassExW");
  return base_procedure;
}

}  // namespace gui
