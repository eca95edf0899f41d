// Start-up of two window programs, measured alike and in turn: how soon each
// shows its window, and its peak memory. scripts/bench-startup runs it under
// Wine with Torvanel.exe and the plain-C floor (startup_floor.c).
//
//   startup_measure [--pairs N] [--warm-up N] [--verbose] PROGRAM FLOOR
//
// Time to a visible window ("to shown"): from just before CreateProcess to
// the moment the system makes the program's top-level window visible (its
// EVENT_OBJECT_SHOW, which a WinEvent hook out of context hears as the window
// goes on the screen). "To drawn": from the same start to the moment the
// program first waits for input after showing its window
// (WaitForInputIdle), its first paint done. "First window to shown": from the
// first window the program makes (its EVENT_OBJECT_CREATE) to the same
// moment; it leaves out the start of the process, which is the same work for
// both programs but moves by tens of milliseconds from one start to the
// next, and keeps the work on the window itself, where the programs differ.
// --verbose prints each pair's times as it goes.
//
// The two programs run alternately, in pairs (program first, then floor
// first in the next pair), so that a machine slowing down or speeding up
// weighs on both. The time of one start moves from batch to batch; the
// difference within a pair is the stable figure, and its median is the
// result.
//
// Peak memory: GetProcessMemoryInfo once the window is drawn and has had
// a moment to settle, before the program is closed with WM_CLOSE. Under Wine
// these are the whole Wine process's figures (Wine's own DLLs included).
#include <windows.h>

#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <optional>
#include <string>
#include <vector>

namespace {

double NowMs() {
  static const double ticks_per_ms = [] {
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return static_cast<double>(frequency.QuadPart) / 1000.0;
  }();
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  return static_cast<double>(now.QuadPart) / ticks_per_ms;
}

// The program being started, and what the hook saw of it.
struct Watch {
  DWORD process_id = 0;
  double first_window_at = 0;
  HWND window = nullptr;
  double shown_at = 0;
};
Watch watch;

void CALLBACK OnWindowEvent(HWINEVENTHOOK, DWORD event, HWND window,
                            LONG object, LONG child, DWORD, DWORD) {
  const double now = NowMs();
  if (watch.window || !window || object != OBJID_WINDOW ||
      child != CHILDID_SELF) {
    return;
  }
  DWORD process_id = 0;
  GetWindowThreadProcessId(window, &process_id);
  if (process_id != watch.process_id) return;
  if (event == EVENT_OBJECT_CREATE && !watch.first_window_at) {
    watch.first_window_at = now;
  } else if (event == EVENT_OBJECT_SHOW &&
             GetAncestor(window, GA_PARENT) == GetDesktopWindow()) {
    watch.shown_at = now;
    watch.window = window;
  }
}

struct Start {
  double shown_ms = 0;
  double window_ms = 0;
  double drawn_ms = 0;
  SIZE_T peak_working_set = 0;
  SIZE_T peak_private = 0;
};

[[noreturn]] void Fail(const std::wstring& what) {
  std::fwprintf(stderr, L"startup_measure: %ls\n", what.c_str());
  std::exit(1);
}

// Handles messages (the hook's among them) until `process` ends or
// `deadline` passes; true if `done` came first.
template <class Done>
bool PumpUntil(HANDLE process, double deadline, Done done) {
  while (!done()) {
    const double left = deadline - NowMs();
    if (left <= 0) return false;
    const DWORD woke = MsgWaitForMultipleObjects(
        1, &process, FALSE, static_cast<DWORD>(left) + 1, QS_ALLINPUT);
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      DispatchMessageW(&message);
    }
    if (woke == WAIT_OBJECT_0 && !done()) return false;
  }
  return true;
}

Start StartOnce(const std::wstring& program, DWORD settle_ms) {
  std::wstring command_line = L"\"" + program + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  watch = {};
  const double started = NowMs();
  if (!CreateProcessW(program.c_str(), command_line.data(), nullptr, nullptr,
                      FALSE, 0, nullptr, nullptr, &startup, &process)) {
    Fail(L"cannot start " + program + L" (system error " +
         std::to_wstring(GetLastError()) + L")");
  }
  watch.process_id = process.dwProcessId;
  if (!PumpUntil(process.hProcess, started + 20'000,
                 [] { return watch.window != nullptr; })) {
    TerminateProcess(process.hProcess, 1);
    Fail(L"no window of " + program + L" was shown");
  }
  Start start;
  start.shown_ms = watch.shown_at - started;
  start.window_ms = watch.shown_at - watch.first_window_at;
  WaitForInputIdle(process.hProcess, 10'000);
  start.drawn_ms = NowMs() - started;

  PumpUntil(process.hProcess, NowMs() + settle_ms, [] { return false; });
  PROCESS_MEMORY_COUNTERS_EX memory{};
  memory.cb = sizeof memory;
  if (!GetProcessMemoryInfo(process.hProcess,
                            reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&memory),
                            sizeof memory)) {
    Fail(L"no memory figures for " + program);
  }
  start.peak_working_set = memory.PeakWorkingSetSize;
  start.peak_private = memory.PeakPagefileUsage;

  PostMessageW(watch.window, WM_CLOSE, 0, 0);
  DWORD exit_code = 1;
  if (WaitForSingleObject(process.hProcess, 10'000) != WAIT_OBJECT_0) {
    TerminateProcess(process.hProcess, 1);
    Fail(program + L" did not end when its window was closed");
  }
  GetExitCodeProcess(process.hProcess, &exit_code);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  if (exit_code != 0) {
    Fail(program + L" ended with " + std::to_wstring(exit_code));
  }
  return start;
}

double Quantile(std::vector<double> values, double q) {
  std::sort(values.begin(), values.end());
  const double at = q * static_cast<double>(values.size() - 1);
  const auto below = static_cast<std::size_t>(at);
  const std::size_t above = std::min(below + 1, values.size() - 1);
  return values[below] +
         (values[above] - values[below]) * (at - static_cast<double>(below));
}

double Median(std::vector<double> values) {
  return Quantile(std::move(values), 0.5);
}

std::wstring FileName(const std::wstring& path) {
  return path.substr(path.find_last_of(L"\\/") + 1);
}

// One figure of both programs: each one's median, and the median of the
// differences within pairs with their middle half.
void PrintTime(const wchar_t* name, const std::vector<Start>& program,
               const std::vector<Start>& floor, double Start::*figure) {
  std::vector<double> a, b, differences;
  for (std::size_t i = 0; i < program.size(); ++i) {
    a.push_back(program[i].*figure);
    b.push_back(floor[i].*figure);
    differences.push_back(program[i].*figure - floor[i].*figure);
  }
  std::wprintf(L"%-26ls %9.1f %9.1f %+9.1f   [%+.1f, %+.1f]\n", name, Median(a),
               Median(b), Median(differences), Quantile(differences, 0.25),
               Quantile(differences, 0.75));
}

void PrintMemory(const wchar_t* name, const std::vector<Start>& program,
                 const std::vector<Start>& floor, SIZE_T Start::*figure) {
  std::vector<double> a, b;
  for (std::size_t i = 0; i < program.size(); ++i) {
    a.push_back(static_cast<double>(program[i].*figure) / 1024);
    b.push_back(static_cast<double>(floor[i].*figure) / 1024);
  }
  const double program_kib = Median(a);
  const double floor_kib = Median(b);
  std::wprintf(L"%-26ls %9.0f %9.0f %+8.2f %%\n", name, program_kib, floor_kib,
               100 * (program_kib - floor_kib) / floor_kib);
}

std::optional<int> NumberAfter(int& i, int argc, wchar_t** argv) {
  if (i + 1 >= argc) return std::nullopt;
  return std::wcstol(argv[++i], nullptr, 10);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  int pairs = 41;
  int warm_up = 2;
  DWORD settle_ms = 150;
  bool verbose = false;
  std::vector<std::wstring> programs;
  for (int i = 1; i < argc; ++i) {
    const std::wstring argument = argv[i];
    if (argument == L"--pairs") {
      pairs = NumberAfter(i, argc, argv).value_or(0);
    } else if (argument == L"--warm-up") {
      warm_up = NumberAfter(i, argc, argv).value_or(-1);
    } else if (argument == L"--verbose") {
      verbose = true;
    } else {
      programs.push_back(argument);
    }
  }
  if (programs.size() != 2 || pairs < 1 || warm_up < 0) {
    Fail(
        L"usage: startup_measure [--pairs N] [--warm-up N] [--verbose] PROGRAM "
        L"FLOOR");
  }

  const HWINEVENTHOOK hook = SetWinEventHook(
      EVENT_OBJECT_CREATE, EVENT_OBJECT_SHOW, nullptr, OnWindowEvent, 0, 0,
      WINEVENT_OUTOFCONTEXT | WINEVENT_SKIPOWNPROCESS);
  if (!hook) Fail(L"no WinEvent hook");

  std::vector<Start> program, floor;
  for (int pair = -warm_up; pair < pairs; ++pair) {
    // Who goes first alternates, so that neither always starts on a machine
    // the other has just warmed up.
    const bool program_first = pair % 2 == 0;
    Start a, b;
    if (program_first) {
      a = StartOnce(programs[0], settle_ms);
      b = StartOnce(programs[1], settle_ms);
    } else {
      b = StartOnce(programs[1], settle_ms);
      a = StartOnce(programs[0], settle_ms);
    }
    if (verbose) {
      std::fwprintf(stderr, L"%3d  %8.1f %8.1f  %8.1f %8.1f  %8.1f %8.1f\n",
                    pair, a.shown_ms, b.shown_ms, a.drawn_ms, b.drawn_ms,
                    a.window_ms, b.window_ms);
    }
    if (pair < 0) continue;
    program.push_back(a);
    floor.push_back(b);
  }
  UnhookWinEvent(hook);

  std::wprintf(
      L"%d pairs, each after %d warm-up pairs; medians, and the "
      L"middle half of the differences\n",
      pairs, warm_up);
  std::wprintf(L"%-26ls %9ls %9ls %9ls\n", L"", FileName(programs[0]).c_str(),
               FileName(programs[1]).c_str(), L"program - floor");
  PrintTime(L"to shown (ms)", program, floor, &Start::shown_ms);
  PrintTime(L"to drawn (ms)", program, floor, &Start::drawn_ms);
  PrintTime(L"first window to shown (ms)", program, floor, &Start::window_ms);
  PrintMemory(L"peak working set (KiB)", program, floor,
              &Start::peak_working_set);
  PrintMemory(L"peak private bytes (KiB)", program, floor,
              &Start::peak_private);
  return 0;
}
