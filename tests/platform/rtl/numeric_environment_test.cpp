#include "platform/rtl/numeric_environment.h"

#include <gtest/gtest.h>

namespace {

TEST(NumericEnvironment, ResetLoadsTheProgramsControlWord) {
  const rtl::ScopedX87ControlWord keep_the_test_runners(0x023F);
  rtl::ResetX87();
  EXPECT_EQ(rtl::GetX87ControlWord(), 0x1332);
}

// A masked scope may raise flags; it must not leave one pending for an
// unmasked environment, where the next x87 instruction would trap.
TEST(NumericEnvironment, ScopeRestoresTheControlWordAndLeavesNoFlagPending) {
  const rtl::ScopedX87ControlWord program(rtl::kDefaultX87ControlWord);
  {
    const rtl::ScopedX87ControlWord masked(rtl::kDefaultX87ControlWord |
                                        rtl::kExceptionMasks);
    volatile long double huge = 0x1p16000L;
    volatile long double product = huge * huge;  // overflow, masked
    (void)product;
    volatile long double zero = 0.0L;
    volatile long double nan = zero / zero;  // invalid, masked
    (void)nan;
  }
  EXPECT_EQ(rtl::GetX87ControlWord(), rtl::kDefaultX87ControlWord);
  volatile long double one = 1.0L;
  volatile long double two = one + one;  // would trap on a pending flag
  EXPECT_EQ(two, 2.0L);
}

}  // namespace
