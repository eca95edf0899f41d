// The in-process tests start the program as its entry does, minus the
// message loop: the application initialised and the main form created.
#include <gtest/gtest.h>

#include "platform/gui/application.h"
#include "tests/platform/gui/message_box_watcher.h"
#include "ui/main.h"

namespace {

class ProgramEnvironment : public testing::Environment {
 public:
  void SetUp() override {
    gui::Application.Initialize();
    gui::Application.CreateForm(ui::MainForm);
    ASSERT_NE(ui::MainForm, nullptr);
  }
};

}  // namespace

// What every box of this program shows as its caption: the title taken from
// ui_tests.exe.
const wchar_t kTestProgramTitle[] = L"ui_tests";

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  testing::AddGlobalTestEnvironment(new ProgramEnvironment);
  return RUN_ALL_TESTS();
}
