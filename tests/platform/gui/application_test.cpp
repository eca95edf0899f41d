// The application object: its title and its error report.
#include <windows.h>

#include <gtest/gtest.h>

#include <stdexcept>

#include "tests/platform/gui/message_box_watcher.h"
#include "platform/gui/application.h"
#include "platform/rtl/exceptions.h"

namespace {

using gui::Application;

// The rule itself is tested natively; here, that the system lowers the case.
TEST(Application, TitleIsInLowerCaseBySystemRule) {
  EXPECT_EQ(gui::TitleFromExecutablePath(L"C:\\Tools\\ПРОГРАММА.EXE"),
            L"Программа");
  EXPECT_EQ(gui::TitleFromExecutablePath(L"C:\\Tools\\ZOZEVA.EXE"),
            L"Zozeva");
}

// Any failure, ours or the library's, is reported with its message, ended by
// the full-stop rule, in the error box captioned with the title taken from
// this executable's name (ExpectBox).
TEST(Application, ReportsAnyFailureWithItsMessageAndFullStop) {
  const struct {
    std::exception_ptr failure;
    const wchar_t* shown;
  } cases[] = {
      // failure                                                          shown
      {std::make_exception_ptr(rtl::Exception("Floating point overflow")), L"Floating point overflow."},
      {std::make_exception_ptr(rtl::Exception("Stop!")),                   L"Stop!"},
      {std::make_exception_ptr(std::runtime_error("Out of paper")),        L"Out of paper."},
  };
  for (const auto& c : cases) {
    const auto box =
        WatchForMessageBox([&] { Application.HandleException(c.failure); });
    ASSERT_TRUE(box) << testing::PrintToString(c.shown);
    ExpectBox(*box, c.shown, BoxIcon::kStop);
  }
}

}  // namespace
