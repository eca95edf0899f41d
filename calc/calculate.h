// The calculate command: from the texts of the six entry fields to where the
// two sight lines cross.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace calc {

// The six field texts, in the order X1, Z1, F1, X2, Z2, F2: for each sighting
// the observer's position X and Z and the facing angle F in degrees.
template <class Char>
using FieldTexts = std::array<std::basic_string_view<Char>, 6>;

struct Outcome {
  enum class Kind { kNotNumbers, kZeroAngle, kEqualSlopes, kPoint };
  Kind kind;
  // A refusal's message (UTF-8), or the point as "x: <x> z: <z>".
  std::string text;

  friend bool operator==(const Outcome&, const Outcome&) = default;
};

// The refusals' messages.
inline constexpr std::string_view kNotNumbersMessage =
    "Введенные данные не являются числами!";
inline constexpr std::string_view kZeroAngleMessage =
    "Пожалуйста, вводите углы отличные от нуля!";
inline constexpr std::string_view kEqualSlopesMessage = "Прямые совпадают!";

// Reads the six texts with ReadNumber and `decimal_separator`, checks them,
// and finds the crossing, rounded to whole units with ties to even. The first
// text that fails to read ends it with kNotNumbers (the rest are not read);
// then a zero angle gives kZeroAngle and equal slopes kEqualSlopes.
//
// The slope of a sight line is tan(pi * F / 180 + pi / 2), and every
// intermediate result is an x87 extended value: it sets that environment
// itself and restores the caller's control word when it ends. Arithmetic
// failures are not outcomes but thrown: rtl::EInvalidOp for an angle at
// or beyond about 5.28e20 degrees or a crossing beyond the 64-bit integers,
// rtl::EOverflow for a crossing beyond the double range.
//
// Ex: {"0", "0", "-45", "10", "0", "45"} gives kPoint "x: 5 z: 5", and
// {"0", "0", "-45", "5", "0", "45"} gives "x: 2 z: 2" (2.5 rounds to even).
template <class Char>
Outcome Calculate(const FieldTexts<Char>& fields, Char decimal_separator);

extern template Outcome Calculate(const FieldTexts<char>&, char);
extern template Outcome Calculate(const FieldTexts<wchar_t>&, wchar_t);

}  // namespace calc
