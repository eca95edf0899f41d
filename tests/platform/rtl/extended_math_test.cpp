/*
 * Checks the extended-precision helpers against the x87 unit itself and at the edges of their
 * ranges. The fixture sets the control word before each test body runs, so an expected throw comes
 * from the helper's own check of its operand or result, not from a hardware trap. Rounding and
 * conversion run through tables of exact values.
 */
#include "platform/rtl/extended_math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/numeric_environment.h"
#include "x86-32-machine/contract/machine_contract.h"

namespace {

using rtl::kHalfPiExtended;
using rtl::kPiExtended;

// The program computes with every exception masked; so do these tests.
class ExtendedMath : public testing::Test {
  // The default word is kept beneath the masks, so precision and rounding stay the program's.
  rtl::ScopedX87ControlWord masked_{rtl::kDefaultX87ControlWord |
                                 rtl::kExceptionMasks};
};

TEST_F(ExtendedMath, PiIsTheUnitsOwnConstant) {
  long double fldpi;
  asm("fldpi" : "=t"(fldpi));
  EXPECT_EQ(kPiExtended, fldpi);
  // Doubling changes only the exponent, so exact equality is fair here.
  EXPECT_EQ(kHalfPiExtended * 2, fldpi);
}

// Near a pole the x87 tangent and a library tangent part ways; the program
// follows the instruction.
TEST_F(ExtendedMath, TanIsTheX87Tangent) {
  SKIP_WHERE_THE_X87_IS_EMULATED();
  // Doubles just below 1 lie about 1.1e-16 apart, so after the cast only exactly 1.0 passes.
  EXPECT_NEAR(static_cast<double>(rtl::Tan(kPiExtended / 4)), 1.0, 1e-18);
  const long double three_halves_pi = kPiExtended + kHalfPiExtended;
  // Just past a pole the tangent is about -1/d; this value puts the sum some 1.9e-19 beyond it, as
  // the instruction reduces its operand.
  EXPECT_NEAR(static_cast<double>(rtl::Tan(three_halves_pi)), -5.2705e18,
              0.0001e18);
}

TEST_F(ExtendedMath, TanHasNoResultFromTwoToTheSixtyThree) {
  const long double limit = 0x1p63L;
  // The nearest long double below the limit is 2^63 - 0.5.
  EXPECT_NO_THROW(rtl::Tan(std::nextafter(limit, 0.0L)));
  EXPECT_NO_THROW(rtl::Tan(-std::nextafter(limit, 0.0L)));
  EXPECT_THROW(rtl::Tan(limit), rtl::EInvalidOp);
  EXPECT_THROW(rtl::Tan(-limit), rtl::EInvalidOp);
  EXPECT_THROW(rtl::Tan(1e300L), rtl::EInvalidOp);
}

TEST_F(ExtendedMath, RoundGoesToNearestWithTiesToEven) {
  // 0.49999999999999994 is the double just below 0.5; adding 0.5 and truncating would give 1.
  const struct {
    double value;
    std::int64_t expected;
  } cases[] = {
      // value                      expected
      {2.5,                         2},
      {3.5,                         4},
      {-2.5,                        -2},
      {-0.5,                        0},
      {0.49999999999999994,         0},
      {-1.5000000000000002,         -2},
      {0x1.0000000000001p52,        4503599627370497},
      {-0x1p63,                     std::numeric_limits<std::int64_t>::min()},
      {0x1.fffffffffffffp62,        9223372036854774784},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(rtl::Round(c.value), c.expected) << c.value;
  }
}

TEST_F(ExtendedMath, RoundRefusesWhatNoInt64Holds) {
  // -2^63 itself fits; the next double below it, 2048 further down, does not.
  for (const double value : {0x1p63, -0x1.0000000000001p63, 1e300,
                             std::numeric_limits<double>::infinity(),
                             std::numeric_limits<double>::quiet_NaN()}) {
    EXPECT_THROW(rtl::Round(value), rtl::EInvalidOp) << value;
  }
}

// Overflow is judged after rounding: the first value lies under the halfway point and falls back
// to the maximum. Underflow throws nothing.
TEST_F(ExtendedMath, ToDoubleOverflowsOnlyBeyondTheDoubleRange) {
  const struct {
    long double value;
    std::optional<double> expected;  // nullopt: EOverflow
  } cases[] = {
      // value                       expected
      {0x1.fffffffffffff7fp1023L,    std::numeric_limits<double>::max()},
      {0x1.fffffffffffff8p1023L,     std::nullopt},  // a tie, to 2^1024
      {-0x1p1024L,                   std::nullopt},
      {0x1p-1100L,                   0.0},
      {0x1.8p-1074L,                 0x1p-1073},     // subnormal, to even
  };
  for (const auto& c : cases) {
    if (c.expected) {
      EXPECT_EQ(rtl::ToDouble(c.value), *c.expected) << c.value;
    } else {
      EXPECT_THROW(rtl::ToDouble(c.value), rtl::EOverflow) << c.value;
    }
  }
}

}  // namespace
