// The calculate command's outcome in calc-batch's words, arithmetic failures
// included, so that calc-batch and the tests name outcomes alike.
#pragma once

#include <string>
#include <string_view>

#include "calc/calculate.h"

namespace tools {

struct OutcomeWords {
  // "not-numbers", "zero-angle", "equal-slopes", "point", "overflow" or
  // "invalid".
  std::string_view word;
  // The point's text ("x: 5 z: 5"); empty for every other outcome.
  std::string point;
};

// Runs the calculate command and names what came of it. Never throws.
// Ex: DescribeCalculation({"0", "0", "-45", "10", "0", "45"}, ',') gives
// {"point", "x: 5 z: 5"}.
template <class Char>
OutcomeWords DescribeCalculation(const calc::FieldTexts<Char>& fields,
                                 Char decimal_separator);

extern template OutcomeWords DescribeCalculation(const calc::FieldTexts<char>&,
                                                 char);
extern template OutcomeWords DescribeCalculation(
    const calc::FieldTexts<wchar_t>&, wchar_t);

}  // namespace tools
