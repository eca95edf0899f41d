// The application object: its title and its error report.
#include <windows.h>

#include <gtest/gtest.h>

#include <stdexcept>

#include "message_box_watcher.h"
#include "platform/application.h"
#include "platform/exceptions.h"

namespace {

using platform::Application;

TEST(Application, TitleIsTheExecutablesNameUpToTheFirstDot) {
  // No lowering function is passed here, unlike in the rtl test, so the Cyrillic row shows that
  // letters outside A to Z are lowered too: "ПРОГРАММА" keeps its first capital and becomes
  // "Программа".
  const struct {
    const wchar_t* path;
    const wchar_t* title;
  } cases[] = {
      // path                                   title
      {L"C:\\Tools\\ZOZEVA.EXE",                L"Zozeva"},
      {L"C:\\Tools\\my.tool.exe",               L"my"},
      {L"C:\\Program Files\\Torvanel.exe",      L"Torvanel"},
      {L"C:\\dotted.dir\\TORVANEL.EXE",         L"Torvanel"},
      {L"\\\\server\\share\\Z.EXE",             L"Z"},
      {L"C:\\Tools\\ПРОГРАММА.EXE",             L"Программа"},
      {L"C:\\Tools\\.hidden.exe",               L""},
      {L"noslash",                              L"noslash"},
      {L"C:\\Tools\\tORVANEL.EXE",              L"torvanel"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::TitleFromExecutablePath(c.path), c.title) << c.path;
  }
}

TEST(Application, TitleComesFromThisExecutable) {
  // This ties the test to the name of its own binary: building it under another name changes the
  // title and fails here.
  EXPECT_EQ(Application.Title(), L"ui_tests");
}

TEST(Application, ErrorBoxEndsTheMessageWithAFullStopWhereItSortsAfterOne) {
  const struct {
    const wchar_t* message;
    const wchar_t* shown;
  } cases[] = {
      // message                        shown
      {L"Floating point overflow",      L"Floating point overflow."},
      {L"Done.",                        L"Done."},
      {L"Stop!",                        L"Stop!"},
      {L"(see above)",                  L"(see above)"},
      {L"Ошибка",                       L"Ошибка."},
      {L"1/2",                          L"1/2."},
  };
  for (const auto& c : cases) {
    // A message box holds its caller until it is closed, so the call is handed over as a lambda
    // for the watcher to run while it looks for the box.
    const auto box =
        WatchForMessageBox([&] { Application.ShowException(c.message); });
    // Without a box there is nothing to dereference below, so this ends the test, while the EXPECT
    // lines each report their own mismatch.
    ASSERT_TRUE(box) << c.message;
    EXPECT_EQ(box->text, c.shown);
    EXPECT_EQ(box->caption, Application.Title());
    EXPECT_EQ(box->icon, BoxIcon::kStop);
    EXPECT_EQ(box->buttons, std::vector<std::wstring>{L"OK"});
  }
}

TEST(Application, ReportsAnyFailureWithItsMessage) {
  // The failure goes the whole way from exception to box: the narrow what() text arrives as wide
  // text, and since it ends in "r", which sorts after a full stop, it gains one as in the table
  // above.
  const auto box = WatchForMessageBox([] {
    Application.HandleException(
        std::make_exception_ptr(std::runtime_error("Out of paper")));
  });
  ASSERT_TRUE(box);
  EXPECT_EQ(box->text, L"Out of paper.");
}

}  // namespace
