// Holds the Wine session's desktop for as long as the session lasts
// (scripts/wine-session start --hold), and says when it is lost.
//
// A desktop is only as good as the explorer that owns its window: that
// explorer brings up the display driver, and without it every top-level
// window fails (CreateWindowExW, error 1400). Left to itself, Wine starts
// explorer for the first window that needs a desktop, waits a fixed 10 s for
// it and then makes the desktop's window itself, with no owner and no driver;
// explorer, coming up later, cannot take it over, and the desktop stays
// broken until the server ends. Inside the emulated PC on a busy host that
// start takes longer than 10 s. So the holder, the session's first program
// to want a desktop, starts explorer itself and waits as long as the session
// allows (the session's limit decides), then checks that explorer owns the
// desktop before it says, in the one line the session awaits whole
// (scripts/session/holder.bash), that it holds it.
//
// Wine closes a desktop a second after the last program on it other than
// explorer leaves, and it counts threads: when one of explorer's threads
// ends while the users left are one more than explorer's threads, the
// server takes that one for explorer's last and closes the desktop under a
// program with one thread. The holder keeps two threads on the desktop.
//
// Once held, the desktop's loss is the end of its explorer: the holder says
// when, in a line of its own, and ends; the session names the loss to every
// test after it (wine-session join).
//
// Its windows are message-only: no X window, and none of the top-level
// windows the tests look for.
#include <windows.h>

#include <cstdarg>
#include <cstdio>

namespace {

void Say(const char* format, ...) {
  std::va_list arguments;
  va_start(arguments, format);
  std::fputs("desktop-holder: ", stdout);
  std::vprintf(format, arguments);
  va_end(arguments);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

int Fail(const char* what) {
  Say("failed: %s", what);
  return 1;
}

// Wine's own explorer for the desktop, started as Wine starts it: the 64-bit
// one from the system folder, which a 32-bit holder reaches only with the
// file system's redirection turned off.
HANDLE StartExplorer() {
  wchar_t command[] = L"\"C:\\windows\\system32\\explorer.exe\" /desktop";
  PVOID redirection = nullptr;
  const BOOL redirected = Wow64DisableWow64FsRedirection(&redirection);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION started{};
  const BOOL ok = CreateProcessW(nullptr, command, nullptr, nullptr, FALSE, 0,
                                 nullptr, L"C:\\windows\\system32", &startup,
                                 &started);
  if (redirected) Wow64RevertWow64FsRedirection(redirection);
  if (!ok) return nullptr;
  CloseHandle(started.hThread);
  return started.hProcess;
}

bool HasEnded(HANDLE process) {
  return WaitForSingleObject(process, 0) == WAIT_OBJECT_0;
}

DWORD ExitCodeOf(HANDLE process) {
  DWORD code = 0;
  GetExitCodeProcess(process, &code);
  return code;
}

HWND MessageOnlyWindow() {
  return CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE,
                         nullptr, nullptr, nullptr);
}

// The desktop's second user of this program, in a window of its own; the
// event says it is there.
DWORD WINAPI SecondUser(void* there) {
  MessageOnlyWindow();
  SetEvent(there);
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
  return 0;
}

// Processes messages until explorer ends.
void WaitForTheEndOf(HANDLE explorer) {
  for (;;) {
    if (MsgWaitForMultipleObjects(1, &explorer, FALSE, INFINITE,
                                  QS_ALLINPUT) == WAIT_OBJECT_0) {
      return;
    }
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      DispatchMessageW(&message);
    }
  }
}

}  // namespace

int wmain() {
  const HANDLE explorer = StartExplorer();
  if (!explorer) return Fail("explorer.exe /desktop did not start");
  const DWORD explorer_id = GetProcessId(explorer);
  Say("waiting for explorer (process %lu) to take the desktop", explorer_id);
  // Idle means in its message loop, which it enters only once the desktop's
  // window is made; a window asked for before that would have Wine start
  // another explorer with its own 10 s.
  WaitForInputIdle(explorer, INFINITE);
  if (HasEnded(explorer)) {
    Say("failed: explorer ended with exit code %lu before it took the desktop",
        ExitCodeOf(explorer));
    return 1;
  }
  DWORD owner = 0;
  GetWindowThreadProcessId(GetDesktopWindow(), &owner);
  if (owner != explorer_id) {
    Say("failed: the desktop's window belongs to process %lu, not to its "
        "explorer (process %lu)",
        owner, explorer_id);
    return 1;
  }
  if (!MessageOnlyWindow()) return Fail("no window on the desktop");
  const HANDLE there = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  const HANDLE second = CreateThread(nullptr, 0, SecondUser, there, 0, nullptr);
  if (!second || WaitForSingleObject(there, INFINITE) != WAIT_OBJECT_0) {
    return Fail("no second thread on the desktop");
  }
  CloseHandle(second);
  const ULONGLONG held_at = GetTickCount64();
  Say("holding the desktop");

  WaitForTheEndOf(explorer);
  SYSTEMTIME now;
  GetLocalTime(&now);
  Say("lost the desktop at %02u:%02u:%02u, %llu s after it was held: its "
      "explorer ended first, with exit code %lu",
      now.wHour, now.wMinute, now.wSecond,
      (GetTickCount64() - held_at) / 1000, ExitCodeOf(explorer));
  return 1;
}
