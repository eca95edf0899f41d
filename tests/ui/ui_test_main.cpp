// The in-process tests start the program as its entry does, minus the
// message loop: the application initialised and the main form created.
#include <gtest/gtest.h>

#include "tests/platform/gui/message_box_watcher.h"
#include "tests/platform/gui/program_start.h"
#include "ui/main.h"

// What every box of this program shows as its caption: the title taken from
// ui_tests.exe.
const wchar_t kTestProgramTitle[] = L"ui_tests";

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  if (!tests::ProgramStarted("ui_tests", ui::MainForm)) return 1;
  return RUN_ALL_TESTS();
}
