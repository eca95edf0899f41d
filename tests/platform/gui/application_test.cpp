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

TEST(Application, TitleComesFromThisExecutable) {
  EXPECT_EQ(Application.Title(), L"gui_tests");
}

TEST(Application, ErrorBoxShowsTheMessageWithItsFullStop) {
  const struct {
    const wchar_t* message;
    const wchar_t* shown;
  } cases[] = {
      // message                        shown
      {L"Floating point overflow",      L"Floating point overflow."},
      {L"Stop!",                        L"Stop!"},
  };
  for (const auto& c : cases) {
    const auto box =
        WatchForMessageBox([&] { Application.ShowErrorMessage(c.message); });
    ASSERT_TRUE(box) << c.message;
    ExpectBox(*box, c.shown, BoxIcon::kStop);
  }
}

TEST(Application, ReportsAnyFailureWithItsMessage) {
  const auto box = WatchForMessageBox([] {
    Application.HandleException(
        std::make_exception_ptr(std::runtime_error("Out of paper")));
  });
  ASSERT_TRUE(box);
  EXPECT_EQ(box->text, L"Out of paper.");
}

}  // namespace
