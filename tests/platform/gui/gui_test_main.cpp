// The Win32 half's tests start the application as the program's entry does,
// without a form: the forms are the window tests' (tests/ui).
#include <gtest/gtest.h>

#include "platform/gui/application.h"

namespace {

class ApplicationEnvironment : public testing::Environment {
 public:
  void SetUp() override { gui::Application.Initialize(); }
};

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  testing::AddGlobalTestEnvironment(new ApplicationEnvironment);
  return RUN_ALL_TESTS();
}
