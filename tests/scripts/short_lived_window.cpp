// A program that shows a window and ends on its own soon after, with the exit
// status it is given: what a program that dies while scripts/wine-session
// takes its screenshot looks like from outside.
//
//   short-lived-window MILLISECONDS EXIT_STATUS
//
// The window stays MILLISECONDS after it is made; with 0 there is no window,
// and the program ends at once. It says on its standard error how it ends,
// which wine-session passes on when it fails.
#include <windows.h>

#include <cstdio>
#include <cwchar>

namespace {

int End(int exit_status) {
  std::fprintf(stderr, "short-lived-window: ends with exit status %d\n",
               exit_status);
  return exit_status;
}

int Failed(const char* what) {
  std::fprintf(stderr, "short-lived-window: %s failed, error %lu\n", what,
               GetLastError());
  return End(1);
}

LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wparam,
                                 LPARAM lparam) {
  if (message == WM_TIMER) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 3) return 2;
  const auto milliseconds =
      static_cast<UINT>(std::wcstoul(argv[1], nullptr, 10));
  const int exit_status = static_cast<int>(std::wcstol(argv[2], nullptr, 10));
  if (milliseconds == 0) return End(exit_status);

  WNDCLASSW window_class{};
  window_class.lpfnWndProc = WindowProcedure;
  window_class.hInstance = GetModuleHandleW(nullptr);
  window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  window_class.lpszClassName = L"ShortLivedWindow";
  if (RegisterClassW(&window_class) == 0) return Failed("RegisterClassW");
  HWND window =
      CreateWindowExW(0, window_class.lpszClassName, L"A short-lived window",
                      WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 320, 200,
                      nullptr, nullptr, window_class.hInstance, nullptr);
  if (window == nullptr) return Failed("CreateWindowExW");
  if (SetTimer(window, 1, milliseconds, nullptr) == 0) return Failed("SetTimer");
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
  return End(exit_status);
}
