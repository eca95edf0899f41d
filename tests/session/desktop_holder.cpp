// Holds the Wine session's desktop for as long as the session lasts
// (scripts/wine-session start --hold). Wine closes a desktop a second after
// the last program on it ends, and the next program's first window then waits
// at most 10 s for a new one to start; inside the emulated PC that start takes
// longer, and the window is never made. A program that stays keeps the desktop.
// It says on its standard output when it holds it, in the one line the session
// awaits whole (scripts/session/holder.bash).
//
// Its one window is message-only: no X window, and none of the top-level
// windows the tests look for.
#include <windows.h>

#include <cstdio>

int wmain() {
  // The first try starts Wine's explorer for the desktop and waits 10 s for
  // it; under emulation on a busy host it comes up later, and a later try
  // finds it. The session ends this program however long that takes.
  HWND window;
  while ((window = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0,
                                   HWND_MESSAGE, nullptr, nullptr,
                                   nullptr)) == nullptr) {
    std::printf("desktop-holder: no desktop yet, error %lu\n", GetLastError());
    std::fflush(stdout);
    Sleep(1000);
  }
  std::printf("desktop-holder: holding the desktop\n");
  std::fflush(stdout);
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
  return 0;
}
