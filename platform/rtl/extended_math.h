// The run-time library's arithmetic on the x87 extended format (`long double`
// with a 64-bit significand). Each function detects its own failure and
// throws it; none relies on a hardware trap, so each behaves the same under
// any exception mask.
#pragma once

#include <cstdint>
#include <limits>

namespace rtl {

static_assert(std::numeric_limits<long double>::digits == 64,
              "long double must be the x87 80-bit extended format");

// pi and pi/2 rounded to a 64-bit significand, as the x87 unit holds them.
inline constexpr long double kPiExtended = 0xc.90fdaa22168c235p-2L;
inline constexpr long double kHalfPiExtended = 0xc.90fdaa22168c235p-3L;

// The tangent of the x87 FPTAN instruction. Its argument must be below 2^63
// in magnitude; beyond that the instruction has no result and Tan throws
// EInvalidOp. Ex: Tan(kPiExtended * 1.5L) is about -5.2705e18.
long double Tan(long double radians);

// Stores an extended value as a double, rounding to nearest. A value beyond
// the double range throws EOverflow; one too small becomes zero or a
// subnormal.
double ToDouble(long double value);

// Rounds to a 64-bit integer as the x87 FISTP does: by the rounding control
// in force, which the program keeps at nearest with ties to even. Outside the
// signed 64-bit range (or for a NaN) it throws EInvalidOp.
// Ex: Round(2.5) == 2, Round(-0.5) == 0.
std::int64_t Round(double value);

}  // namespace rtl
