// torvanel-probe: looks at a running Torvanel from another process, the way a
// screen reader or a test robot does, and prints what it sees as JSON.
//
//   torvanel-probe COMMAND [ARGS]   one command; without one, the list of them
//   torvanel-probe serve            the same commands, one a line on standard
//                                   input, words separated by tabs
//
// The commands are the table kCommands below, which also makes the usage.
// Exit status: 0 done, 1 no main window or the command failed, 2 bad usage.
//
// Beside it: probe_json (what it prints), window_view (the program's windows
// seen from outside), probe_clipboard (the clipboard as another program
// leaves and finds it) and event_recorder (WinEvents, as a screen reader
// takes them).

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gui/regional_settings.h"
#include "platform/gui/unicode.h"
#include "tests/e2e/annotation_stand_in.h"
#include "tests/e2e/event_recorder.h"
#include "tests/e2e/probe_clipboard.h"
#include "tests/e2e/probe_json.h"
#include "tests/e2e/window_view.h"
#include "tests/fault_hook/fault_hook.h"
#include "ui/caption.h"

namespace {

using namespace probe;

std::string FocusCommand(HWND main) {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  if (!GetGUIThreadInfo(GetWindowThreadProcessId(main, nullptr), &info)) {
    Fail("GetGUIThreadInfo");
  }
  auto window = [](HWND w) {
    return w ? Describe(w) + "}" : std::string("null");
  };
  // flags: GUI_INMENUMODE and the like, while a menu is open.
  return "{\"focus\": " + window(info.hwndFocus) +
         ", \"active\": " + window(info.hwndActive) +
         ", \"flags\": " + Number(info.flags) + "}";
}

// A message box of the main window's process that is on the screen.
HWND FindBox(HWND main) {
  for (const HWND window : TopLevelWindows()) {
    if (ProcessOf(window) == ProcessOf(main) && IsWindowVisible(window) &&
        ClassOf(window) == L"#32770") {
      return window;
    }
  }
  return nullptr;
}

std::string BoxCommand(HWND main) {
  const HWND box = FindBox(main);
  if (!box) return "null";
  std::string texts, buttons, icon_rect = "null";
  bool icon = false;
  for (const HWND child : Children(box)) {
    if (!IsWindowVisible(child)) continue;
    const std::wstring name = ClassOf(child);
    const auto style = static_cast<DWORD>(GetWindowLongPtrW(child, GWL_STYLE));
    if (_wcsicmp(name.c_str(), L"Static") == 0) {
      if ((style & SS_TYPEMASK) == SS_ICON) {
        DWORD_PTR handle = 0;
        SendMessageTimeoutW(child, STM_GETICON, 0, 0, SMTO_NORMAL,
                            TimeoutMs(), &handle);
        if (handle) {
          icon = true;
          RECT rect;
          GetWindowRect(child, &rect);
          icon_rect = Rect(rect);
        }
      } else {
        texts += (texts.empty() ? "" : ", ") + Quoted(TextOf(child));
      }
    } else if (_wcsicmp(name.c_str(), L"Button") == 0) {
      buttons += (buttons.empty() ? "" : ", ") + Quoted(TextOf(child));
    }
  }
  RECT rect;
  GetWindowRect(box, &rect);
  return "{\"hwnd\": " + Number(reinterpret_cast<UINT_PTR>(box)) +
         ", \"caption\": " + Quoted(TextOf(box)) + ", \"texts\": [" + texts +
         "], \"icon\": " + Bool(icon) + ", \"icon_rect\": " + icon_rect +
         ", \"buttons\": [" + buttons + "], \"rect\": " + Rect(rect) +
         ", \"owner_is_main\": " + Bool(GetWindow(box, GW_OWNER) == main) +
         ", \"main_enabled\": " + Bool(IsWindowEnabled(main)) + "}";
}

std::string NamesCommand(HWND main) {
  std::string fields;
  for (const HWND edit : EntryFields(main)) {
    const HWND previous = GetWindow(edit, GW_HWNDPREV);
    std::string above = "null";
    if (previous) {
      DWORD_PTR code = 0;
      SendMessageTimeoutW(previous, WM_GETDLGCODE, 0, 0, SMTO_NORMAL,
                          TimeoutMs(), &code);
      above = Describe(previous) + ", \"static\": " + Bool(code & DLGC_STATIC) +
              "}";
    }
    fields += (fields.empty() ? "" : ", ") + Describe(edit) +
              ", \"previous\": " + above + "}";
  }
  return "{\"fields\": [" + fields + "]}";
}

// An entry field by its place in reading order, 0 to 5 (X1 Z1 F1 X2 Z2 F2).
HWND EntryField(HWND main, std::wstring_view which) {
  const std::vector<HWND> edits = EntryFields(main);
  const std::wstring number(which);
  wchar_t* end = nullptr;
  const unsigned long index = std::wcstoul(number.c_str(), &end, 10);
  if (number.empty() || *end != L'\0' || index >= edits.size()) {
    throw Failure("no entry field " + WideToUtf8(which));
  }
  return edits[index];
}

// Pairs of field and text, set in turn; prints what the fields then hold.
std::string SetTextCommand(HWND main,
                           std::span<const std::wstring_view> pairs) {
  if (pairs.size() % 2 != 0) throw Failure("set-text takes FIELD TEXT pairs");
  std::string texts;
  for (std::size_t i = 0; i + 1 < pairs.size(); i += 2) {
    const HWND edit = EntryField(main, pairs[i]);
    const std::wstring value(pairs[i + 1]);
    DWORD_PTR result = 0;
    if (!SendMessageTimeoutW(edit, WM_SETTEXT, 0,
                             reinterpret_cast<LPARAM>(value.c_str()),
                             SMTO_NORMAL, TimeoutMs(), &result) ||
        !result) {
      Fail("WM_SETTEXT");
    }
    texts += (texts.empty() ? "" : ", ") + Quoted(TextOf(edit));
  }
  return "{\"set\": [" + texts + "]}";
}

// The value the Control Panel stores, which SetLocaleInfoW writes: a running
// process's GetLocaleInfoW may still give the one it started with.
std::string GetSeparatorCommand() {
  wchar_t value[8] = {};
  DWORD size = sizeof value;
  if (RegGetValueW(HKEY_CURRENT_USER, gui::kInternationalKey,
                   gui::kDecimalSeparatorValue, RRF_RT_REG_SZ, nullptr, value,
                   &size) != ERROR_SUCCESS &&
      !GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, value, 8)) {
    Fail("GetLocaleInfoW");
  }
  return "{\"separator\": " + Quoted(value) + "}";
}

std::string SetSeparatorCommand(std::wstring_view separator) {
  if (!SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL,
                      std::wstring(separator).c_str())) {
    Fail("SetLocaleInfoW");
  }
  DWORD_PTR result = 0;
  SendMessageTimeoutW(HWND_BROADCAST, WM_SETTINGCHANGE, 0,
                      reinterpret_cast<LPARAM>(L"intl"), SMTO_NORMAL,
                      TimeoutMs(), &result);
  return GetSeparatorCommand();
}

// The screen's dpi as a program started now gets it, which is not always
// the one the registry holds (harness/driver.py, Session.screen_dpi).
std::string DpiCommand() {
  const HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  return "{\"dpi\": " + std::to_string(dpi) + "}";
}

std::wstring BesideThisProgram(std::wstring_view file_name) {
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring beside(path);
  beside.resize(beside.find_last_of(L'\\') + 1);
  return beside + std::wstring(file_name);
}

// The hook stays on the program's thread for the life of this probe.
void HookWithFaultDll(DWORD thread) {
  static DWORD hooked_thread = 0;
  static HHOOK hook = nullptr;
  if (thread == hooked_thread) return;
  if (hook) UnhookWindowsHookEx(hook);
  hook = nullptr;
  const HMODULE dll =
      LoadLibraryW(BesideThisProgram(L"torvanel-fault-hook.dll").c_str());
  if (!dll) Fail("LoadLibraryW(torvanel-fault-hook.dll)");
  // GetProcAddress returns every function as one type.
  const auto procedure = reinterpret_cast<HOOKPROC>(
      reinterpret_cast<void*>(GetProcAddress(dll, "FaultHook")));
  if (!procedure) Fail("GetProcAddress(FaultHook)");
  hook = SetWindowsHookExW(WH_GETMESSAGE, procedure, dll, thread);
  if (!hook) Fail("SetWindowsHookExW");
  hooked_thread = thread;
}

std::string FloatFaultCommand(HWND main, std::wstring_view operation) {
  const auto found = std::find_if(
      std::begin(fault_hook::kOperations), std::end(fault_hook::kOperations),
      [&](const fault_hook::NamedOperation& named) {
        return named.name == operation;
      });
  if (found == std::end(fault_hook::kOperations)) {
    throw Failure("no operation " + WideToUtf8(operation));
  }
  HookWithFaultDll(GetWindowThreadProcessId(main, nullptr));
  if (!PostMessageW(main, RegisterWindowMessageW(fault_hook::kMessageName),
                    static_cast<WPARAM>(found->operation), 0)) {
    Fail("PostMessageW");
  }
  return "{\"posted\": " + Quoted(operation) + "}";
}

std::string TreeCommand(HWND main) {
  return "{\"screen\": {\"w\": " +
         Number(static_cast<unsigned>(GetSystemMetrics(SM_CXSCREEN))) +
         ", \"h\": " +
         Number(static_cast<unsigned>(GetSystemMetrics(SM_CYSCREEN))) +
         "}, \"window\": " + Tree(main) + "}";
}

EventRecorder event_recorder;

std::string StartEventsCommand(HWND main) {
  event_recorder.Start(ProcessOf(main));
  return "{\"recording\": " + Number(ProcessOf(main)) + "}";
}

// The annotation service's class, and where COM finds the stand-in's: the
// machine's classes, which Wine's COM reads, in this program's view of the
// registry, which is the program's (the probe is built for the same x86).
constexpr const wchar_t* kServiceClassKey =
    L"Software\\Classes\\CLSID\\{B5F8350B-0548-48B1-A6EE-88BD00B4A5E7}";
const std::wstring kStandInClassKey =
    std::wstring(L"Software\\Classes\\CLSID\\") + annotation_stand_in::kClassId;

void SetRegistryText(const std::wstring& key, const wchar_t* name,
                     const std::wstring& value) {
  if (RegSetKeyValueW(HKEY_LOCAL_MACHINE, key.c_str(), name, REG_SZ,
                      value.c_str(),
                      static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t))) !=
      ERROR_SUCCESS) {
    Fail("RegSetKeyValueW");
  }
}

// "on": programs that ask for the annotation service from now on get the
// stand-in beside this probe; "off": the service again.
std::string AnnotationStandInCommand(std::wstring_view state) {
  const std::wstring treat_as = std::wstring(kServiceClassKey) + L"\\TreatAs";
  if (state == L"on") {
    const std::wstring server = kStandInClassKey + L"\\InprocServer32";
    SetRegistryText(server, nullptr,
                    BesideThisProgram(L"torvanel-annotation-stand-in.dll"));
    SetRegistryText(server, L"ThreadingModel", L"Both");
    SetRegistryText(treat_as, nullptr, annotation_stand_in::kClassId);
  } else if (state == L"off") {
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, treat_as.c_str());
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, kStandInClassKey.c_str());
  } else {
    throw Failure("annotation-stand-in takes on or off");
  }
  return "{\"annotation_stand_in\": " + Quoted(state) + "}";
}

// The windows the annotation service's stand-in has marked (a property's
// value is a number, readable from any process).
std::string LiveMarksCommand(HWND main) {
  std::string marks;
  for (const HWND window : Descendants(main)) {
    const auto setting = reinterpret_cast<LONG_PTR>(
        GetPropW(window, annotation_stand_in::kLiveSettingProperty));
    if (!setting) continue;
    const auto apartment = reinterpret_cast<LONG_PTR>(
        GetPropW(window, annotation_stand_in::kApartmentProperty));
    marks += (marks.empty() ? "" : ", ") + std::string("{\"hwnd\": ") +
             Number(reinterpret_cast<UINT_PTR>(window)) +
             ", \"live_setting\": " + std::to_string(setting - 1) +
             ", \"apartment\": " +
             (apartment ? std::to_string(apartment - 1) : "null") + "}";
  }
  return "{\"marks\": [" + marks + "]}";
}

// Has the window paint itself anew, whole: what was on the screen before
// should be what it paints. The painting is the window's thread's, and may
// still be going on when this answers.
std::string RedrawCommand(HWND main) {
  if (!RedrawWindow(main, nullptr, nullptr,
                    RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN |
                        RDW_UPDATENOW)) {
    Fail("RedrawWindow");
  }
  return "{\"redrawn\": " + Number(reinterpret_cast<UINT_PTR>(main)) + "}";
}

std::string CloseCommand(HWND main) {
  if (!PostMessageW(main, WM_CLOSE, 0, 0)) Fail("PostMessageW");
  return "{\"closed\": " + Number(reinterpret_cast<UINT_PTR>(main)) + "}";
}

using Arguments = std::span<const std::wstring_view>;

// Every command, once: its name and arguments as the usage shows them, what
// it does, how many arguments it takes, whether it looks at the main window
// (found by its caption), and what runs it. `main` is null for a command
// that needs no window.
struct Command {
  std::wstring_view name;
  const char* arguments;
  const char* what;
  std::size_t min_arguments;
  std::size_t max_arguments;
  bool needs_window;
  std::string (*run)(HWND main, Arguments arguments);
};

constexpr std::size_t kAny = static_cast<std::size_t>(-1);

// clang-format off
constexpr Command kCommands[] = {
  {L"tree", "", "the main window and all its descendants",
   0, 0, true, [](HWND main, Arguments) { return TreeCommand(main); }},
  {L"focus", "", "the focused and the active window of its thread, and whether a menu is open",
   0, 0, true, [](HWND main, Arguments) { return FocusCommand(main); }},
  {L"box", "", "its visible message box, or null",
   0, 0, true, [](HWND main, Arguments) { return BoxCommand(main); }},
  {L"names", "", "each entry field in reading order, with the window just above it in z-order (where screen readers look for a field's name)",
   0, 0, true, [](HWND main, Arguments) { return NamesCommand(main); }},
  {L"set-text", "FIELD TEXT [FIELD TEXT...]", "WM_SETTEXT on entry fields, FIELD 0..5 in reading order (X1 Z1 F1 X2 Z2 F2)",
   2, kAny, true, [](HWND main, Arguments arguments) { return SetTextCommand(main, arguments); }},
  {L"redraw", "", "has the main window and its children paint themselves anew, whole",
   0, 0, true, [](HWND main, Arguments) { return RedrawCommand(main); }},
  {L"live-marks", "", "the live-region marks on its windows, with the COM apartment of the thread that made each, as the annotation service's stand-in left them",
   0, 0, true, [](HWND main, Arguments) { return LiveMarksCommand(main); }},
  {L"annotation-stand-in", "on|off", "registers torvanel-annotation-stand-in.dll, which lies beside this program, for COM to create where programs ask for the annotation service; or takes it away",
   1, 1, false, [](HWND, Arguments arguments) { return AnnotationStandInCommand(arguments[0]); }},
  {L"close", "", "posts WM_CLOSE to the main window",
   0, 0, true, [](HWND main, Arguments) { return CloseCommand(main); }},
  {L"float-fault", "invalid|zero-divide|overflow", "makes other code in the program run that x87 operation: hooks its GUI thread with torvanel-fault-hook.dll, which lies beside this program, and posts the message the hook acts on",
   1, 1, true, [](HWND main, Arguments arguments) { return FloatFaultCommand(main, arguments[0]); }},
  {L"clipboard", "[TEXT]", "the clipboard's Unicode text (null for none), after putting TEXT there if given",
   0, 1, false, [](HWND, Arguments arguments) { return ClipboardCommand(arguments); }},
  {L"clipboard-fill", "TEXT", "puts TEXT on the clipboard as another program's copy of several formats at once (Unicode text, rich text, a picture), and answers as clipboard-formats",
   1, 1, false, [](HWND, Arguments arguments) { return FillClipboardCommand(arguments[0]); }},
  {L"clipboard-formats", "", "every format on the clipboard in its order, with its size and a hash of its bytes (null for a GDI handle's), and the clipboard's owner window and its process",
   0, 0, false, [](HWND, Arguments) { return ClipboardFormatsCommand(); }},
  {L"dpi", "", "the screen's dpi, as a program started now gets it",
   0, 0, false, [](HWND, Arguments) { return DpiCommand(); }},
  {L"get-separator", "", "the user's decimal separator",
   0, 0, false, [](HWND, Arguments) { return GetSeparatorCommand(); }},
  {L"set-separator", "CHAR", "sets it and tells every window",
   1, 1, false, [](HWND, Arguments arguments) { return SetSeparatorCommand(arguments[0]); }},
  {L"events-start", "", "starts recording the program's WinEvents as a screen reader receives them (out of context, on a thread of the probe's own), anew",
   0, 0, true, [](HWND main, Arguments) { return StartEventsCommand(main); }},
  {L"events", "", "the events recorded since the last events or events-start, oldest first",
   0, 0, false, [](HWND, Arguments) { return event_recorder.TakeJson(); }},
};
// clang-format on

std::string Usage() {
  std::string usage =
      "usage: torvanel-probe COMMAND [ARGS]\n"
      "       torvanel-probe serve    (the commands from standard input)\n"
      "commands:\n";
  for (const Command& command : kCommands) {
    usage += "  " + WideToUtf8(command.name);
    if (*command.arguments) usage += std::string(" ") + command.arguments;
    usage += "\n      " + std::string(command.what) + "\n";
  }
  return usage;
}

struct UsageError : Failure {
  UsageError() : Failure(Usage()) {}
};

std::string Run(Arguments words) {
  if (words.empty()) throw UsageError();
  const auto command = std::find_if(
      std::begin(kCommands), std::end(kCommands),
      [&](const Command& known) { return known.name == words[0]; });
  const Arguments arguments = words.subspan(1);
  if (command == std::end(kCommands) ||
      arguments.size() < command->min_arguments ||
      arguments.size() > command->max_arguments) {
    throw UsageError();
  }
  HWND main = nullptr;
  if (command->needs_window) {
    main = FindMainWindow(ui::kMainFormCaption);
    if (!main) {
      throw Failure("no window \"" + WideToUtf8(ui::kMainFormCaption) + "\"");
    }
  }
  return command->run(main, arguments);
}

// One command a line, its words separated by tabs; one line of JSON back for
// each, {"error": ...} for a failure. A robot that asks many times a second
// pays for starting a Windows process only once.
int Serve() {
  std::string line;
  char chunk[4096];
  while (std::fgets(chunk, sizeof chunk, stdin)) {
    line += chunk;
    if (line.back() != '\n' && !std::feof(stdin)) continue;
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) {
      line.pop_back();
    }
    const std::wstring command = gui::Utf8ToWide(line);
    line.clear();
    std::vector<std::wstring_view> words;
    for (std::size_t start = 0;;) {
      const std::size_t tab = command.find(L'\t', start);
      words.emplace_back(
          command.data() + start,
          (tab == std::wstring::npos ? command.size() : tab) - start);
      if (tab == std::wstring::npos) break;
      start = tab + 1;
    }
    try {
      Print(Run(words));
    } catch (const Failure& failure) {
      Print("{\"error\": " + Quoted(gui::Utf8ToWide(failure.what())) +
            "}");
    }
  }
  return 0;
}

// Screen coordinates as they are, unscaled, whatever the dpi. Windows 10's
// function, looked up: the probe is built against Windows 7's API, as the
// program's own platform is.
void SeeUnscaledCoordinates() {
  using SetContext = BOOL(WINAPI*)(HANDLE);
  const auto set_context =
      reinterpret_cast<SetContext>(reinterpret_cast<void*>(GetProcAddress(
          GetModuleHandleW(L"user32.dll"), "SetProcessDpiAwarenessContext")));
  // DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2, which Windows 7's headers
  // lack.
  if (set_context) set_context(reinterpret_cast<HANDLE>(-4));
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  SeeUnscaledCoordinates();
  // JSON lines end in "\n" alone.
  _setmode(_fileno(stdout), _O_BINARY);

  const std::vector<std::wstring_view> args(argv + 1, argv + argc);
  if (args.size() == 1 && args[0] == L"serve") return Serve();
  try {
    Print(Run(args));
    return 0;
  } catch (const UsageError& error) {
    std::fputs(error.what(), stderr);
    return 2;
  } catch (const Failure& failure) {
    std::fprintf(stderr, "torvanel-probe: %s\n", failure.what());
    return 1;
  }
}
