// Reads the text of an entry field as a number.
#pragma once

#include <string_view>

namespace calc {

// Reads `text` as a double, or throws rtl::EConvertError. The grammar,
// from left to right:
//
//   spaces (code 32 only), then one optional "+" or "-",
//   digits, then optionally `decimal_separator` and more digits,
//     with at least one digit or the separator in all,
//   optionally "E" or "e", an optional sign and exponent digits, taken only
//     while the exponent is below 500 in magnitude (the rest are stray),
//   spaces, and nothing else.
//
// The value is correctly rounded to the nearest double (ties to even). A
// value beyond the double range fails; one too small becomes zero or a
// subnormal and keeps its sign. Ex, with "," as the separator: "12,5" reads as
// 12.5, " 7 " as 7, "1e3" as 1000, "1e" as 1, "," as 0 and "-," as -0; "",
// "-", "1-2", "1.5" and "1e500" fail.
//
// Linear in the length of the text, with no allocation: a field may be
// megabytes long. The x87 control word and flags are as they were when it
// returns or throws.
template <class Char>
double ReadNumber(std::basic_string_view<Char> text, Char decimal_separator);

extern template double ReadNumber(std::string_view, char);
extern template double ReadNumber(std::wstring_view, wchar_t);

}  // namespace calc
