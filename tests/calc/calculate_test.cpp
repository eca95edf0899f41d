#include "calc/calculate.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/numeric_environment.h"
#include "x86-32-machine/contract/machine_contract.h"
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
  SKIP_WHERE_THE_X87_IS_EMULATED();  // a processor's outcomes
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

// Generated cases (tools/make_cases.py) whose answers change first when
// one step of the calculation loses precision; the comment above each group
// names the slip its rows catch. Most cross 10^14 or more from the origin,
// where a double holds few bits below the unit, so a bit lost on the way can
// move the point.
TEST(Calculate, CrossingsThatNeedEveryStepsPrecision) {
  SKIP_WHERE_THE_X87_IS_EMULATED();  // a processor's outcomes
  ExpectCases({
      // The divisor k1 - k2 rounded to a double.
      {{"-96735,2", "9,2", "1", "6331", "2e15", "-4"},
       "point x: -27936617745483 z: 1600487753189973"},
      {{"9007199254740993", "86234", "192", "-8680,6", "2E+0", "92"},
       "point x: 8940834669385287 z: 312220826553735"},
      {{"6839,9", "21,84", "2,7024", "34486", "9007199254740993", "-783,7"},
       "point x: -415455096707888 z: 8801868556797370"},
      // The numerator of x summed in doubles.
      {{"969,40", "2e15", "793", "81,134", "54", "-91"},
       "point x: 6937804952327749 z: -121099835902135"},
      {{"14,25", "4494,953", "-9,4", "2e15", "9098,61", "-4,69"},
       "point x: 3964784552621873 z: 23949322034913916"},
      {{"813", "33263", "-44", "51,06", "3,4128661569395795E17", "680,33"},
       "point x: -2004507657911770880 z: -2075728443992943360"},
      // k1 * X1 and k2 * X2 in x's numerator each rounded to a double.
      {{"2e15", "317,16", "-2,6", "-852,50", "62547", "50,1"},
       "point x: 1926840874720188 z: -1611089041531165"},
      {{"591,307", "64294,41", "651", "5555555555555555", "89", "-172"},
       "point x: 5271182772753177 z: 2023417488622273"},
      {{"152879528912088995980", "4,39", "-89", "4286,7", "52713,0", "5"},
       "point x: 233109446243974592 z: -2664453162836261376"},
      // The numerator of z summed in doubles.
      {{"6359", "83693,108", "9,88", "38421,4", "2e15", "8"},
       "point x: 1455820718800675 z: -8358702663500557"},
      {{"84200,9", "777,25", "-2,1", "338,978", "2e15", "658"},
       "point x: 74794940316238 z: 2039769175206521"},
      {{"37,88", "7,5", "-5,879", "49170,13", "9007199254740992", "-51"},
       "point x: 1011837155462234 z: 9826568827387946"},
      // k1 * k2 in z's numerator rounded to a double.
      {{"9007199254740993", "-4207,9", "-5", "-94", "-7,543", "242,244"},
       "point x: 8610745785028299 z: -4531483894431503"},
      {{"27,4", "-3,5", "-84", "9223372036854775807", "-784", "27,35"},
       "point x: 8747801745007698944 z: 919431012664784256"},
      {{"9007199254740993", "12,3E+4", "5,07", "0", "7,1", "4"},
       "point x: -33514740899700196 z: 479283124286785728"},
      // X1 - X2 in z's numerator rounded to a double.
      {{"2e15", "36520,00", "-9,67", "83495,95", "3,12", "-3"},
       "point x: -888369066594677 z: -16951091590435750"},
      {{"9007199254740993", "73", "56", "529,261", "448,84", "-1,0"},
       "point x: 104813044866604 z: 6004735318780918"},
      {{"5079714907315156164", "8,99", "-73,267", "7747,90", "-5,96", "3"},
       "point x: 78794475237142016 z: -1503488152237574656"},
      // The angle in radians rounded to a double before the tangent.
      {{"2e15", "82", "2", "51,9E6", "8,0", "-419"},
       "point x: 1958897406532643 z: 1177024277116028"},
      {{"-8,6", "3", "-53", "43", "614,02", "5,27e20"},
       "point x: -951 z: -707"},
      {{"-112,2", "27,4", "3", "8655", "1", "5,279e20"},
       "point x: 1029 z: -21749"},
      // The tangent taken in doubles by the C library instead of FPTAN.
      {{"5", "25,30", "-546", "13,0", "2e15", "-150"},
       "point x: 177834443548856 z: 1691981708437665"},
      {{"1", "51,06", "5,27e20", "80", "366,007", "-3"},
       "point x: 68 z: 140"},
      {{"2", "4", "31", "69", "4801", "6e20"},
       "invalid"},
      // x and z rounded to integers from the extended quotients, without
      // being stored as doubles first.
      {{"94616,8e+8", "504,708", "-14,3", "3", "-2,492", "72,47"},
       "point x: 8756635876646 z: -2765998289670"},
      {{"-326", "2,5302739297121987E18", "49", "70,926", "8", "67"},
       "point x: 5688413027629900800 z: -2414588074427523584"},
      {{"28,1", "8,07", "-7,8344", "-8,203", "97e14", "-2,5"},
       "point x: -620361590635290 z: -4508616427162333"},
      // Halves rounded away from zero instead of to even.
      {{"-556", "7359,32", "-14", "986,5", "34090,45", "-540"},
       "point x: 986 z: 13546"},
      {{"72,08", "1375,646", "1", "-8927,84", "456,5", "-450"},
       "point x: 88 z: 456"},
      {{"74,4", "-5,513", "99", "-1039,6", "9007199254740993", "6,002"},
       "point x: 931500888390704 z: 147535246869553"},
  });
}

TEST(Calculate, RoundsTiesToEvenAndNeverShowsMinusZero) {
  SKIP_WHERE_THE_X87_IS_EMULATED();  // a processor's outcomes
  ExpectCases({
      // X1     Z1   F1     X2    Z2   F2       expected
      {{"0",   "0", "-45", "5",  "0", "45"},   "point x: 2 z: 2"},   // 2.5
      {{"0",   "0", "-45", "-1", "0", "45"},   "point x: 0 z: 0"},   // -0.5
      {{"0",   "0", "-45", "7",  "0", "45"},   "point x: 4 z: 4"},   // 3.5
      {{"0",   "0", "-45", "-3", "0", "45"},   "point x: -2 z: -2"}, // -1.5
  });
}

TEST(Calculate, Refusals) {
  SKIP_WHERE_THE_X87_IS_EMULATED();  // a processor's outcomes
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
