#include "platform/numeric_environment.h"

#include <gtest/gtest.h>

namespace {

TEST(NumericEnvironment, ResetLoadsTheProgramsControlWord) {
  const platform::Scoped8087CW keep_the_test_runners(0x023F);
  platform::ResetFpu();
  EXPECT_EQ(platform::Get8087CW(), 0x1332);
}

// A masked scope may raise flags; it must not leave one pending for an
// unmasked environment, where the next x87 instruction would trap.
TEST(NumericEnvironment, ScopeRestoresTheControlWordAndLeavesNoFlagPending) {
  const platform::Scoped8087CW program(platform::kDefault8087CW);
  {
    const platform::Scoped8087CW masked(platform::kDefault8087CW |
                                        platform::kExceptionMasks);
    volatile long double huge = 0x1p16000L;
    volatile long double product = huge * huge;  // overflow, masked
    (void)product;
    volatile long double zero = 0.0L;
    volatile long double nan = zero / zero;  // invalid, masked
    (void)nan;
  }
  EXPECT_EQ(platform::Get8087CW(), platform::kDefault8087CW);
  volatile long double one = 1.0L;
  volatile long double two = one + one;  // would trap on a pending flag
  EXPECT_EQ(two, 2.0L);
}

}  // namespace
