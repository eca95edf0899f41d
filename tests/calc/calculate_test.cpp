#include "calc/calculate.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/numeric_environment.h"
#include "tools/outcome_words.h"

namespace {

// The outcome in the words of calc-batch: "zero-angle", "point x: 5 z: 5",
// "overflow", ...
template <class Char>
std::string OutcomeOf(const calc::FieldTexts<Char>& fields, Char separator) {
  const tools::OutcomeWords outcome =
      tools::DescribeCalculation(fields, separator);
  std::string words(outcome.word);
  if (!outcome.point.empty()) words += " " + outcome.point;
  return words;
}

struct Case {
  calc::FieldTexts<char> fields;  // X1, Z1, F1, X2, Z2, F2
  std::string expected;
};

void ExpectCases(std::initializer_list<Case> cases) {
  for (const Case& c : cases) {
    std::string fields;
    for (auto field : c.fields) fields += "\"" + std::string(field) + "\" ";
    EXPECT_EQ(OutcomeOf(c.fields, ','), c.expected) << "fields " << fields;
  }
}

TEST(Calculate, CrossingPoints) {
  ExpectCases({
      // X1      Z1    F1     X2     Z2    F2       expected
      {{"0",    "0",  "-45", "10",  "0",  "45"},   "point x: 5 z: 5"},
      {{"10",   "20", "30",  "40",  "50", "60"},   "point x: -31 z: 91"},
      // F = 180 has a huge slope: its line runs parallel to the Z axis.
      {{"100",  "0",  "180", "0",   "50", "90"},   "point x: 100 z: 50"},
      // Behind an observer counts as well as in front.
      {{"0",    "0",  "45",  "0",   "-10", "-45"}, "point x: 5 z: -5"},
      {{"1,5",  "-2,25", "10,5", "-3", "4", "-80"}, "point x: 0 z: 5"},
      // Slopes 1 and -1; the X terms cancel. Z2 - Z1 = 1e17 - 3 has no
      // double (it would be 1e17): only the extended sum keeps x at -1.5,
      // which rounds to -2. z = (2e17 + 3) / 2 is stored as the double 1e17.
      {{"-1e17", "3", "-45", "0",   "1e17", "45"},
       "point x: -2 z: 100000000000000000"},
  });
}

TEST(Calculate, RoundsTiesToEvenAndNeverShowsMinusZero) {
  ExpectCases({
      // X1     Z1   F1     X2    Z2   F2       expected
      {{"0",   "0", "-45", "5",  "0", "45"},   "point x: 2 z: 2"},   // 2.5
      {{"0",   "0", "-45", "-1", "0", "45"},   "point x: 0 z: 0"},   // -0.5
      {{"0",   "0", "-45", "7",  "0", "45"},   "point x: 4 z: 4"},   // 3.5
      {{"0",   "0", "-45", "-3", "0", "45"},   "point x: -2 z: -2"}, // -1.5
  });
}

TEST(Calculate, Refusals) {
  ExpectCases({
      // X1     Z1    F1     X2    Z2    F2         expected
      {{"0",   "0",  "0",   "0",  "0",  "0"},      "zero-angle"},
      {{"1",   "2",  "30",  "3",  "4",  "-0"},     "zero-angle"},
      {{"1",   "2",  "-,",  "3",  "4",  "5"},      "zero-angle"},
      {{"1",   "2",  "1e-400", "3", "4", "5"},     "zero-angle"},  // reads as 0
      {{"1",   "2",  "45",  "3",  "4",  "45"},     "equal-slopes"},
      {{"1",   "2",  "45",  "1",  "2",  "225"},    "equal-slopes"},  // same line
      {{"1",   "2",  "10",  "3",  "4",  "190"},    "equal-slopes"},
      {{"",    "0",  "0",   "0",  "0",  "0"},      "not-numbers"},
      {{"0",   "0",  "0",   "0",  "0",  ""},       "not-numbers"},
      {{"0",   "0",  "30",  "0",  "0",  "1.5"},    "not-numbers"},
      {{"1e400", "0", "30", "0",  "0",  "60"},     "not-numbers"},
  });
}

TEST(Calculate, ArithmeticFailures) {
  ExpectCases({
      // X1     Z1     F1        X2    Z2       F2       expected
      // The tangent has no result from 2^63 radians on (about 5.28e20 deg).
      {{"0",   "0",   "6e20",   "0",  "1",     "45"},   "invalid"},
      {{"0",   "0",   "45",     "0",  "1",     "-6e20"}, "invalid"},
      {{"0",   "0",   "5e20",   "0",  "0",     "45"},   "point x: 0 z: 0"},
      // Nearly parallel: the crossing lies beyond the 64-bit integers...
      {{"0",   "0",   "45",     "0",  "1e300", "46"},   "invalid"},
      // ... or beyond the double range.
      {{"0",   "0",   "45",     "0",  "1e308", "45,001"}, "overflow"},
      // x fits a double but no 64-bit integer, and z overflows the double:
      // z is stored before x is rounded, so the overflow comes first.
      {{"0",   "0",   "180",    "1e308", "1e308", "45"}, "overflow"},
      // Zero angles are refused before any slope is computed.
      {{"0",   "0",   "0",      "0",  "0",     "6e20"}, "zero-angle"},
  });
}

// The texts the user reads: the refusals' own messages, and the run-time
// library's for the arithmetic failures.
TEST(Calculate, RefusalsAndFailuresCarryTheirMessages) {
  const struct {
    calc::FieldTexts<char> fields;
    std::string message;
  } cases[] = {
      {{"",  "0", "0",    "0", "0",     "0"},      "Введенные данные не являются числами!"},
      {{"0", "0", "0",    "0", "0",     "0"},      "Пожалуйста, вводите углы отличные от нуля!"},
      {{"1", "2", "45",   "3", "4",     "45"},     "Прямые совпадают!"},
      {{"0", "0", "45",   "0", "1e308", "45,001"}, "Floating point overflow"},
      {{"0", "0", "6e20", "0", "1",     "45"},     "Invalid floating point operation"},
  };
  for (const auto& c : cases) {
    std::string message;
    try {
      message = calc::Calculate(c.fields, ',').text;
    } catch (const rtl::EMathError& failure) {
      message = failure.what();
    }
    EXPECT_EQ(message, c.message);
  }
}

// With slopes 1 and -1, x = (X1 + X2 + Z2 - Z1) / 2 and z = (X2 - X1 + Z1 +
// Z2) / 2, which puts x exactly on the edges of the 64-bit range.
TEST(Calculate, SignedSixtyFourBitEdges) {
  ExpectCases({
      // X1                      Z1   F1     X2                      Z2   F2
      {{"-9223372036854775808", "0", "-45", "-9223372036854775808", "0", "45"},
       "point x: -9223372036854775808 z: 0"},
      {{"9223372036854774784",  "0", "-45", "9223372036854774784",  "0", "45"},
       "point x: 9223372036854774784 z: 0"},
      {{"9223372036854775808",  "0", "-45", "9223372036854775808",  "0", "45"},
       "invalid"},
      {{"-9223372036854777856", "0", "-45", "-9223372036854777856", "0", "45"},
       "invalid"},
  });
}

TEST(Calculate, ReadsWideTextsWithAnySeparator) {
  const calc::FieldTexts<wchar_t> fields{L"0", L"0", L"-45",
                                         L"2\u066B5", L"0", L"45"};
  EXPECT_EQ(OutcomeOf(fields, L'\u066B'), "point x: 1 z: 1");  // 1.25
  EXPECT_EQ(OutcomeOf(fields, L','), "not-numbers");
}

// Whatever state the caller's unit is in, the slopes are the x87 extended
// ones, and the caller gets its control word back, also after a failure.
TEST(Calculate, SetsItsOwnPrecisionAndRestoresTheCallers) {
  const calc::FieldTexts<char> point{"10", "20", "30", "40", "50", "60"};
  const calc::FieldTexts<char> failure{"0", "0", "6e20", "0", "1", "45"};
  for (const std::uint16_t caller : {rtl::kDefaultX87ControlWord,
                                     std::uint16_t{0x023F},    // Windows' default
                                     std::uint16_t{0x0C3F}}) { // 24 bits, toward zero
    const rtl::ScopedX87ControlWord scope(caller);
    EXPECT_EQ(OutcomeOf(point, ','), "point x: -31 z: 91") << std::hex << caller;
    EXPECT_EQ(OutcomeOf(failure, ','), "invalid");
    EXPECT_EQ(rtl::GetX87ControlWord(), caller);
  }
}

}  // namespace
