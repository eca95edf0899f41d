#include "calc/calculate.h"

#include <cfloat>
#include <charconv>
#include <cstdint>
#include <iterator>

#include "calc/number_reader.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/extended_math.h"
#include "platform/rtl/numeric_environment.h"

// Doubles must be rounded to 53 bits at every step. The 32-bit build could
// keep them in x87 registers at extended precision; it computes them with
// SSE2 instead, as the 64-bit build does, and this holds it to that.
static_assert(FLT_EVAL_METHOD == 0, "double arithmetic keeps excess precision");

namespace calc {
namespace {

using Extended = long double;

// The program's control word with every exception masked: the failures are
// detected by the operations themselves, not by hardware traps.
constexpr std::uint16_t kCalculationControlWord =
    rtl::kDefaultX87ControlWord | rtl::kExceptionMasks;

struct Sighting {
  double x;
  double z;
  double angle;
};

// The slope dZ/dX of a sight line whose direction is (-sin F, cos F).
double Slope(double angle_degrees) {
  const Extended radians =
      rtl::kPiExtended * angle_degrees / 180 + rtl::kHalfPiExtended;
  return rtl::ToDouble(rtl::Tan(radians));
}

Outcome Refusal(Outcome::Kind kind, std::string_view message) {
  return {kind, std::string(message)};
}

std::string IntegerText(std::int64_t value) {
  char digits[24];
  return std::string(
      digits, std::to_chars(std::begin(digits), std::end(digits), value).ptr);
}

std::string PointText(std::int64_t x, std::int64_t z) {
  return "x: " + IntegerText(x) + " z: " + IntegerText(z);
}

}  // namespace

template <class Char>
Outcome Calculate(const FieldTexts<Char>& fields, Char decimal_separator) {
  std::array<double, 6> values;
  try {
    for (std::size_t i = 0; i < fields.size(); ++i) {
      values[i] = ReadNumber(fields[i], decimal_separator);
    }
  } catch (const rtl::EConvertError&) {
    return Refusal(Outcome::Kind::kNotNumbers, kNotNumbersMessage);
  }
  const Sighting a{values[0], values[1], values[2]};
  const Sighting b{values[3], values[4], values[5]};

  if (a.angle == 0 || b.angle == 0) {
    return Refusal(Outcome::Kind::kZeroAngle, kZeroAngleMessage);
  }

  const rtl::ScopedX87ControlWord environment(kCalculationControlWord);
  const double k1 = Slope(a.angle);
  const double k2 = Slope(b.angle);
  if (k1 == k2)
    return Refusal(Outcome::Kind::kEqualSlopes, kEqualSlopesMessage);

  // k1 != k2, so the divisor is never zero.
  const Extended divisor = Extended{k1} - k2;
  const double x = rtl::ToDouble(
      (Extended{k1} * a.x - Extended{k2} * b.x + b.z - a.z) / divisor);
  const double z = rtl::ToDouble((Extended{k1} * k2 * (Extended{a.x} - b.x) +
                                  Extended{k1} * b.z - Extended{k2} * a.z) /
                                 divisor);
  const std::int64_t rounded_x = rtl::Round(x);
  const std::int64_t rounded_z = rtl::Round(z);
  return {Outcome::Kind::kPoint, PointText(rounded_x, rounded_z)};
}

template Outcome Calculate(const FieldTexts<char>&, char);
template Outcome Calculate(const FieldTexts<wchar_t>&, wchar_t);

}  // namespace calc
