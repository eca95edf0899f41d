// The Win32 half's tests start the application as the program's entry does,
// without a form: the forms are the window tests' (tests/ui).
#include <gtest/gtest.h>

#include "platform/gui/application.h"
#include "tests/platform/gui/message_box_watcher.h"

namespace {

class ApplicationEnvironment : public testing::Environment {
 public:
  void SetUp() override { gui::Application.Initialize(); }
};

}  // namespace

// What every box of this program shows as its caption: the title taken from
// gui_tests.exe.
const wchar_t kTestProgramTitle[] = L"gui_tests";

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  testing::AddGlobalTestEnvironment(new ApplicationEnvironment);
  return RUN_ALL_TESTS();
}
