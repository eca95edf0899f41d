/*
 * Runs the calculation and turns its outcome kind, or an overflow or invalid-operation exception,
 * into a fixed word, with text only for a point.
 */
#include "tools/outcome_words.h"

#include "platform/rtl/exceptions.h"

namespace tools {

template <class Char>
OutcomeWords DescribeCalculation(const calc::FieldTexts<Char>& fields,
                                 Char decimal_separator) {
  using Kind = calc::Outcome::Kind;
  try {
    calc::Outcome outcome = calc::Calculate(fields, decimal_separator);
    switch (outcome.kind) {
      case Kind::kNotNumbers: return {"not-numbers", {}};
      case Kind::kZeroAngle: return {"zero-angle", {}};
      case Kind::kEqualSlopes: return {"equal-slopes", {}};
      case Kind::kPoint: return {"point", std::move(outcome.text)};
    }
  } catch (const rtl::EOverflow&) {
    return {"overflow", {}};
  } catch (const rtl::EInvalidOp&) {
    return {"invalid", {}};
  }
  // Reached only if the kind matches none of the cases above.
  return {"?", {}};
}

// The template's body is visible only here, so another character type needs its own line.
template OutcomeWords DescribeCalculation(const calc::FieldTexts<char>&, char);
template OutcomeWords DescribeCalculation(const calc::FieldTexts<wchar_t>&,
                                          wchar_t);

}  // namespace tools
