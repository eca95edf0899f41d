// A window program whose start is known, for the test of the start-up
// benchmark's measuring program (startup_measure_test.py). It makes its
// window hidden, waits TORVANEL_WAIT_MS, makes a child in it and shows it.
// Built twice, without the wait and with it: "first window to shown" must
// count the wait, and it would not if the last window made (the child) were
// taken for the first.
#include <windows.h>

#ifndef TORVANEL_WAIT_MS
#error "TORVANEL_WAIT_MS: how long to wait between the first window and the rest"
#endif

namespace {

LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wparam,
                                 LPARAM lparam) {
  if (message == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  WNDCLASSW window_class{};
  window_class.lpfnWndProc = WindowProcedure;
  window_class.hInstance = instance;
  window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  window_class.lpszClassName = L"TorvanelKnownStart";
  if (RegisterClassW(&window_class) == 0) return 1;
  HWND window = CreateWindowExW(0, window_class.lpszClassName, L"A known start",
                                WS_OVERLAPPEDWINDOW, 40, 40, 320, 200, nullptr,
                                nullptr, instance, nullptr);
  if (window == nullptr) return 1;
  Sleep(TORVANEL_WAIT_MS);
  if (CreateWindowExW(0, L"STATIC", L"made last", WS_CHILD | WS_VISIBLE, 8, 8,
                      160, 20, window, nullptr, instance, nullptr) == nullptr) {
    return 1;
  }
  ShowWindow(window, SW_SHOW);
  UpdateWindow(window);
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
  return 0;
}
