#include "calc/number_reader.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/numeric_environment.h"

namespace calc {
namespace {

// The digits of a number as typed, without its separator: "12,50e3" holds
// "12" and "50" with the exponent 3.
template <class Char>
struct DecimalText {
  std::basic_string_view<Char> integer_digits;
  std::basic_string_view<Char> fraction_digits;
  std::int64_t exponent = 0;
  bool negative = false;
};

template <class Char>
class Scanner {
 public:
  explicit Scanner(std::basic_string_view<Char> text) : text_(text) {}

  bool AtEnd() const { return pos_ == text_.size(); }

  bool Take(Char c) {
    if (AtEnd() || text_[pos_] != c) return false;
    ++pos_;
    return true;
  }

  bool NextIsDigit() const {
    return !AtEnd() && text_[pos_] >= Char{'0'} && text_[pos_] <= Char{'9'};
  }

  int TakeDigit() { return static_cast<int>(text_[pos_++] - Char{'0'}); }

  std::basic_string_view<Char> TakeDigits() {
    const std::size_t begin = pos_;
    while (NextIsDigit()) ++pos_;
    return text_.substr(begin, pos_ - begin);
  }

  void SkipSpaces() {
    while (Take(Char{' '})) {
    }
  }

 private:
  std::basic_string_view<Char> text_;
  std::size_t pos_ = 0;
};

// Exponent digits are taken only while the exponent stays below this; the
// digits after it are stray characters.
constexpr int kExponentCutOff = 500;

template <class Char>
DecimalText<Char> Parse(std::basic_string_view<Char> text,
                        Char decimal_separator) {
  Scanner<Char> scan(text);
  DecimalText<Char> number;
  scan.SkipSpaces();
  if (scan.Take(Char{'-'})) {
    number.negative = true;
  } else {
    scan.Take(Char{'+'});
  }
  number.integer_digits = scan.TakeDigits();
  const bool has_separator = scan.Take(decimal_separator);
  if (has_separator) number.fraction_digits = scan.TakeDigits();
  if (number.integer_digits.empty() && !has_separator) {
    throw rtl::EConvertError();
  }
  if (scan.Take(Char{'E'}) || scan.Take(Char{'e'})) {
    const bool negative_exponent = scan.Take(Char{'-'});
    if (!negative_exponent) scan.Take(Char{'+'});
    int magnitude = 0;
    while (magnitude < kExponentCutOff && scan.NextIsDigit()) {
      magnitude = magnitude * 10 + scan.TakeDigit();
    }
    number.exponent = negative_exponent ? -magnitude : magnitude;
  }
  scan.SkipSpaces();
  if (!scan.AtEnd()) throw rtl::EConvertError();
  return number;
}

// Rounding a decimal to a double never needs more than 767 significant
// digits; the rest only matter as "some non-zero digit follows", which one
// sticky digit says as well. So a field of any length converts from a short
// copy.
constexpr std::size_t kSignificantDigits = 800;

// A number whose first significant digit lies this many places from the
// decimal point is far beyond the double range on either side.
constexpr std::int64_t kFarBeyondRange = 400;

// The digits on both sides of the separator, read as one run.
template <class Char>
class DigitRun {
 public:
  explicit DigitRun(const DecimalText<Char>& number)
      : integer_(number.integer_digits), fraction_(number.fraction_digits) {}

  std::size_t size() const { return integer_.size() + fraction_.size(); }

  Char operator[](std::size_t i) const {
    return i < integer_.size() ? integer_[i] : fraction_[i - integer_.size()];
  }

  // The index of the first significant digit, or size() if all are zeros.
  std::size_t FirstNonZero() const {
    std::size_t i = 0;
    while (i < size() && (*this)[i] == Char{'0'}) ++i;
    return i;
  }

  bool AnyNonZeroFrom(std::size_t i) const {
    const auto non_zero = [](Char c) { return c != Char{'0'}; };
    const std::size_t in_integer = std::min(i, integer_.size());
    const std::size_t in_fraction = i - in_integer;
    return std::any_of(integer_.begin() + in_integer, integer_.end(),
                       non_zero) ||
           std::any_of(fraction_.begin() + in_fraction, fraction_.end(),
                       non_zero);
  }

 private:
  std::basic_string_view<Char> integer_;
  std::basic_string_view<Char> fraction_;
};

// The 32-bit run-time library takes from_chars' fast path on the x87 unit;
// at double precision its one product rounds once, as that path assumes.
constexpr std::uint16_t kConversionControlWord =
    (rtl::kDefaultX87ControlWord & ~rtl::kPrecisionMask) | rtl::kPrecision53 |
    rtl::kExceptionMasks;

// Converts with the library's correctly rounded std::from_chars, from a copy
// that holds at most kSignificantDigits digits, a sticky digit and an
// exponent.
template <class Char>
double Convert(const DecimalText<Char>& number) {
  const DigitRun<Char> digits(number);
  const double zero = number.negative ? -0.0 : 0.0;
  const std::size_t first = digits.FirstNonZero();
  if (first == digits.size()) return zero;

  // The value is 0.ddd... x 10^position, ddd from the first significant
  // digit on.
  const std::int64_t position =
      static_cast<std::int64_t>(number.integer_digits.size()) -
      static_cast<std::int64_t>(first) + number.exponent;
  if (position > kFarBeyondRange) throw rtl::EConvertError();
  if (position < -kFarBeyondRange) return zero;

  std::array<char, kSignificantDigits + 32> buffer;
  char* out = buffer.data();
  const std::size_t end = std::min(digits.size(), first + kSignificantDigits);
  for (std::size_t i = first; i < end; ++i)
    *out++ = static_cast<char>(digits[i]);
  if (digits.AnyNonZeroFrom(end)) *out++ = '1';
  const auto mantissa_digits = static_cast<std::int64_t>(out - buffer.data());
  *out++ = 'e';
  out = std::to_chars(out, buffer.data() + buffer.size(),
                      position - mantissa_digits)
            .ptr;

  const rtl::ScopedX87ControlWord environment(kConversionControlWord);
  double magnitude = 0.0;
  if (std::from_chars(buffer.data(), out, magnitude).ec ==
      std::errc::result_out_of_range) {
    // from_chars keeps no value out of range; the position tells the side.
    if (position > 0) throw rtl::EConvertError();
    magnitude = 0.0;
  }
  return number.negative ? -magnitude : magnitude;
}

}  // namespace

template <class Char>
double ReadNumber(std::basic_string_view<Char> text, Char decimal_separator) {
  return Convert(Parse(text, decimal_separator));
}

template double ReadNumber(std::string_view, char);
template double ReadNumber(std::wstring_view, wchar_t);

}  // namespace calc
