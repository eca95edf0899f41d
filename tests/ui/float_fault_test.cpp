// x87 faults raised on the GUI thread by code that is not ours reach the
// error box through the message loop, and the program goes on.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>

#include "platform/gui/application.h"
#include "platform/rtl/numeric_environment.h"
#include "tests/fault_hook/fault_hook.h"
#include "tests/platform/gui/message_box_watcher.h"
#include "tests/ui/form_fields.h"
#include "ui/main.h"

namespace {

using fault_hook::Operation;
using gui::Application;
using ui::MainForm;

// Posted after the operation's message: once our loop takes it with no
// dialog of this thread in being, the operation's fault has been reported,
// or never will be. Inside the error box's own loop a dialog is there.
constexpr UINT kPastTheOperation = WM_APP + 1;
std::atomic<bool> past_the_operation_without_a_box{false};

BOOL CALLBACK IsNoDialog(HWND window, LPARAM) {
  return ClassName(window) != L"#32770";
}

bool ThreadHasDialog() {
  return !EnumThreadWindows(GetCurrentThreadId(), IsNoDialog, 0);
}

// Other code on this thread, as a hook DLL or a printer driver would be: a
// window procedure that, on WM_APP, runs the fault hook's operation under
// whatever control word the thread has.
LRESULT CALLBACK OtherCodesProcedure(HWND window, UINT message, WPARAM wparam,
                                     LPARAM lparam) {
  switch (message) {
    case WM_APP:
      fault_hook::RunOperation(static_cast<Operation>(wparam));
      return 0;
    case kPastTheOperation:
      if (!ThreadHasDialog()) past_the_operation_without_a_box = true;
      return 0;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

HWND CreateOtherCodesWindow() {
  WNDCLASSW window_class{};
  window_class.lpfnWndProc = &OtherCodesProcedure;
  window_class.hInstance = GetModuleHandleW(nullptr);
  window_class.lpszClassName = L"OtherCodesWindow";
  RegisterClassW(&window_class);
  return CreateWindowExW(0, window_class.lpszClassName, L"", 0, 0, 0, 0, 0,
                         HWND_MESSAGE, nullptr, window_class.hInstance,
                         nullptr);
}

struct X87Environment {
  std::uint16_t control_word;
  std::uint16_t tag_word;
};

X87Environment CurrentX87Environment() {
  // FNSTENV masks every exception once it has stored the environment; the
  // control word it stored goes back at once.
  struct {
    std::uint16_t control_word, unused1, status_word, unused2, tag_word,
        unused3;
    std::uint32_t pointers[4];
  } environment;
  asm volatile("fnstenv %0\n\tfldcw %0" : "=m"(environment) : : "memory");
  return {static_cast<std::uint16_t>(environment.control_word & ~0x0040),
          environment.tag_word};
}

TEST(FloatFaults, OtherCodesFaultReachesTheErrorBoxAndTheProgramGoesOn) {
  const struct {
    Operation operation;
    const wchar_t* message;
  } cases[] = {
      // operation                  message
      {Operation::kZeroByZero,      L"Invalid floating point operation."},
      {Operation::kOneByZero,       L"Floating point division by zero."},
      {Operation::kMaxSquared,      L"Floating point overflow."},
  };
  const HWND other = CreateOtherCodesWindow();
  ASSERT_TRUE(other);
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "operation " << int(c.operation));
    rtl::ResetX87();  // the program's numeric environment
    PostMessageW(other, WM_APP, static_cast<WPARAM>(c.operation), 0);
    past_the_operation_without_a_box = false;
    PostMessageW(other, kPastTheOperation, 0, 0);
    // The program's own message loop, which the box's closing ends. The box
    // is waited for until the loop has gone past the operation, not for a
    // time: inside the emulated PC on a busy host, the first box can take
    // longer than any fixed patience.
    const DWORD thread = GetCurrentThreadId();
    const auto box = WatchForMessageBox(
        [] { Application.Run(); }, VK_RETURN,
        [thread] { PostThreadMessageW(thread, WM_QUIT, 0, 0); },
        [] { return past_the_operation_without_a_box.load(); });
    ASSERT_TRUE(box) << "no error box";
    ExpectBox(*box, c.message, BoxIcon::kStop);
    // The start-up state: the program's control word, the stack empty.
    const X87Environment x87 = CurrentX87Environment();
    EXPECT_EQ(x87.control_word, rtl::kDefaultX87ControlWord);
    EXPECT_EQ(x87.tag_word, 0xFFFF);

    SetFields(*MainForm, kTypicalFields);
    MainForm->ResultLabel.SetText(L"Результат:");
    EXPECT_FALSE(WatchForMessageBox(
        [] { SendMessageW(MainForm->CalcButton.Handle(), BM_CLICK, 0, 0); }));
    EXPECT_EQ(MainForm->ResultLabel.Text(), kTypicalPoint);
  }
  DestroyWindow(other);
}

}  // namespace
