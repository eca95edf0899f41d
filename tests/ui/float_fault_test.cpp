// x87 faults raised on the GUI thread by code that is not ours reach the
// error box through the message loop, and the program goes on.
#include <windows.h>

#include <gtest/gtest.h>

#include <cfloat>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/platform/gui/message_box_watcher.h"
#include "platform/gui/application.h"
#include "platform/rtl/numeric_environment.h"
#include "ui/main.h"

namespace {

using gui::Application;

enum class Operation : WPARAM { kZeroByZero, kOneByZero, kMaxSquared };

// Other code on this thread, as a hook DLL or a printer driver would be: a
// window procedure that, on WM_APP, runs one x87 operation under whatever
// control word the thread has. The store of the result is the next x87
// instruction, which finds the exception pending and traps.
LRESULT CALLBACK OtherCodesProcedure(HWND window, UINT message, WPARAM wparam,
                                     LPARAM lparam) {
  if (message != WM_APP) return DefWindowProcW(window, message, wparam, lparam);
  volatile long double zero = 0, one = 1, max = LDBL_MAX, result = 0;
  switch (static_cast<Operation>(wparam)) {
    case Operation::kZeroByZero: result = zero / zero; break;
    case Operation::kOneByZero: result = one / zero; break;
    case Operation::kMaxSquared: result = max * max; break;
  }
  static_cast<void>(result);
  return 0;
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
    const auto box = WatchForMessageBox([] { Application.ProcessMessages(); });
    ASSERT_TRUE(box) << "no error box";
    EXPECT_EQ(box->text, c.message);
    EXPECT_EQ(box->caption, Application.Title());
    EXPECT_EQ(box->icon, BoxIcon::kStop);
    EXPECT_EQ(box->buttons, std::vector<std::wstring>{L"OK"});
    // The start-up state: the program's control word, the stack empty.
    const X87Environment x87 = CurrentX87Environment();
    EXPECT_EQ(x87.control_word, rtl::kDefaultX87ControlWord);
    EXPECT_EQ(x87.tag_word, 0xFFFF);

    MainForm->EditX1.SetText(L"10");
    MainForm->EditZ1.SetText(L"20");
    MainForm->EditF1.SetText(L"30");
    MainForm->EditX2.SetText(L"40");
    MainForm->EditZ2.SetText(L"50");
    MainForm->EditF2.SetText(L"60");
    MainForm->ResultLabel.SetText(L"Результат:");
    EXPECT_FALSE(WatchForMessageBox(
        [] { SendMessageW(MainForm->CalcButton.Handle(), BM_CLICK, 0, 0); }));
    EXPECT_EQ(MainForm->ResultLabel.Text(), L"x: -31 z: 91");
  }
  DestroyWindow(other);
}

}  // namespace
