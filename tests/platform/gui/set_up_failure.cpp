// A test program whose main form cannot be made: it must fail, saying why
// in the failure's own words, and run no test (set_up_failure_test.py).
#include <gtest/gtest.h>

#include "platform/gui/forms.h"
#include "platform/rtl/exceptions.h"
#include "tests/platform/gui/program_start.h"

namespace {

class TFailingForm : public gui::TForm {
 public:
  TFailingForm() : TForm(L"TFailingForm") {
    throw rtl::Exception("the form's planted failure");
  }
};

TFailingForm* FailingForm = nullptr;

TEST(SetUpFailure, NeverRuns) { FAIL() << "a test ran without its main form"; }

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  if (!tests::ProgramStarted("set-up-failure", FailingForm)) return 1;
  return RUN_ALL_TESTS();
}
