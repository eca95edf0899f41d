#include "platform/rtl/extended_math.h"

#include <cmath>

#include "platform/rtl/exceptions.h"

namespace rtl {

long double Tan(long double radians) {
  // FPTAN reduces its argument itself, but only below 2^63; above that it
  // leaves the operand alone and sets C2.
  if (!(std::fabs(radians) < 0x1p63L)) throw EInvalidOp();
  long double tangent = radians;
  // FPTAN pushes 1.0 above the tangent; pop it.
  asm("fptan\n\tfstp %%st(0)" : "+t"(tangent));
  return tangent;
}

double ToDouble(long double value) {
  const double stored = static_cast<double>(value);
  if (std::isinf(stored) && !std::isinf(value)) throw EOverflow();
  return stored;
}

std::int64_t Round(double value) {
  if (!(value >= -0x1p63 && value < 0x1p63)) throw EInvalidOp();
  std::int64_t rounded;
  long double operand = value;
  asm("fistpll %0" : "=m"(rounded) : "t"(operand) : "st");
  return rounded;
}

}  // namespace rtl
