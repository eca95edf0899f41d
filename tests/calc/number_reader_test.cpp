#include "calc/number_reader.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/numeric_environment.h"
#include "tests/calc/read_bits.h"

namespace {

using calc::ReadNumber;

constexpr std::optional<double> kFails = std::nullopt;

std::optional<std::uint64_t> Bits(std::optional<double> value) {
  if (!value) return std::nullopt;
  return std::bit_cast<std::uint64_t>(*value);
}

struct Case {
  char separator;
  std::string_view text;
  std::optional<double> expected;
};

void ExpectCases(std::initializer_list<Case> cases) {
  for (const Case& c : cases) {
    EXPECT_EQ(ReadBits(c.text, c.separator), Bits(c.expected))
        << "text \"" << c.text << "\", separator '" << c.separator << "'";
  }
}

TEST(NumberReader, Grammar) {
  ExpectCases({
      // sep  text          expected
      {',', "12,5",         12.5},
      {'.', "12.5",         12.5},
      {'.', "12,5",         kFails},  // the comma is a stray character here
      {',', "1.5",          kFails},
      {',', "7",            7.0},
      {',', "+7",           7.0},
      {',', "-7",           -7.0},
      {',', " 7 ",          7.0},
      {',', "   -7,25  ",   -7.25},
      {',', ",5",           0.5},
      {',', "5,",           5.0},
      {',', ",",            0.0},
      {',', "-,",           -0.0},
      {',', "-0",           -0.0},
      {',', "+,",           0.0},
      {',', "007",          7.0},
      {',', "",             kFails},
      {',', "   ",          kFails},
      {',', "-",            kFails},
      {',', "+",            kFails},
      {',', "1-2",          kFails},
      {',', ",,",           kFails},
      {',', "1,2,3",        kFails},
      {',', "--1",          kFails},
      {',', "+-1",          kFails},
      {',', "-+1",          kFails},  // one sign, not one of each
      {',', "- 1",          kFails},
      {',', "1 2",          kFails},
      {',', "\t7",          kFails},  // only code 32 is a space
      {',', "7\t",          kFails},
      {',', "0x10",         kFails},
      {',', "inf",          kFails},
      {',', "nan",          kFails},
      {',', "1\xA0",        kFails},
  });
}

TEST(NumberReader, Exponent) {
  ExpectCases({
      // sep  text          expected
      {',', "1e3",          1000.0},
      {',', "1E3",          1000.0},
      {',', "1e+3",         1000.0},
      {',', "1e-3",         0.001},
      {',', "2,5e1",        25.0},
      {',', "1e",           1.0},    // no digits: an exponent of 0
      {',', "1e+",          1.0},
      {',', "1e-",          1.0},
      {',', "1e 5",         kFails},
      {',', "e3",           kFails},
      {',', ",e3",          0.0},
      {',', "1e3 ",         1000.0},
      {',', "1e3e3",        kFails},
      {',', "1e--3",        kFails},
      {',', "1e-+3",        kFails},
      {',', "1e+-3",        kFails},
      // Digits are taken while the exponent is below 500; the rest are stray.
      {',', "1e499",        kFails},  // beyond the double range
      {',', "1e-499",       0.0},
      {',', "1e4999",       kFails},
      {',', "1e-4999",      0.0},
      {',', "0e4999",       0.0},
      {',', "1e5000",       kFails},  // the last 0 is stray
      {',', "0e-5000",      kFails},
      {',', "1e-00000000000000000000003", 0.001},  // leading zeros count nothing
      {',', "1e-0500",      0.0},
      {',', "1e-05000",     kFails},
      {',', "1e308",        1e308},
      {',', "1e-308",       1e-308},
  });
}

TEST(NumberReader, DoubleRangeAndRounding) {
  ExpectCases({
      // sep  text                          expected
      {'.', "1.7976931348623157e308",      0x1.fffffffffffffp+1023},
      {'.', "1.7976931348623158e308",      0x1.fffffffffffffp+1023},
      {'.', "1.7976931348623159e308",      kFails},
      {'.', "-1.7976931348623159e308",     kFails},
      {'.', "2.2250738585072014e-308",     0x1p-1022},
      {'.', "4.9406564584124654e-324",     0x0.0000000000001p-1022},
      {'.', "2.4703282292062328e-324",     0x0.0000000000001p-1022},
      {'.', "2.4703282292062327e-324",     0.0},  // below half the least subnormal
      {'.', "-2.4703282292062327e-324",    -0.0},
      {'.', "-1e-400",                     -0.0},
      {'.', "0.1",                         0x1.999999999999ap-4},
      {'.', "9007199254740993",            0x1p+53},  // a tie, to even
      {'.', "9007199254740995",            0x1.0000000000002p+53},
      // 1 + 2^-53 is halfway between 1 and the next double: to even.
      {'.', "1.00000000000000011102230246251565404236316680908203125", 1.0},
      // Where the x87 unit at full precision would round twice and miss.
      {'.', "7091431314788835e5",          0x1.338ab4070797dp+69},
  });
}

// A field may be as long as the user cares to make it.
TEST(NumberReader, LongFields) {
  const std::string halfway =
      "1.00000000000000011102230246251565404236316680908203125";
  const std::string zeros(5000, '0');
  ExpectCases({
      // A non-zero digit far behind a tie still breaks it.
      {'.', halfway + zeros + "1",          0x1.0000000000001p+0},
      {'.', halfway + zeros,                1.0},
      {'.', std::string(1'000'000, '0') + "7", 7.0},
      {'.', "0." + std::string(400, '0') + "1", 0.0},
      {'.', "0." + std::string(1'000'000, '3'), 0x1.5555555555555p-2},
      {'.', std::string(400, '9'),          kFails},
      {'.', "1" + std::string(400, '0') + "e-400", 1.0},
  });
}

// The separator is whatever single character the regional settings give,
// and the grammar takes it where it stands, after the digits.
TEST(NumberReader, AnySeparator) {
  ExpectCases({
      // sep    text       expected
      {'\'',  "1'5",       1.5},
      {' ',   "1 5",       1.5},
      {' ',   " 7 ",       7.0},
      {'e',   "1e5",       1.5},
      {'e',   "1e5e1",     15.0},
  });
  EXPECT_EQ(ReadBits<wchar_t>(L"12\u066B5", L'\u066B'), Bits(12.5));
  EXPECT_EQ(ReadBits<wchar_t>(L"12,5", L'\u066B'), Bits(kFails));
  EXPECT_EQ(ReadBits<wchar_t>(L"\uFF11", L','), Bits(kFails));  // a full-width 1
}

TEST(NumberReader, LeavesTheControlWordAsItFoundIt) {
  const rtl::ScopedX87ControlWord program(rtl::kDefaultX87ControlWord);
  EXPECT_EQ(ReadNumber<char>("1e5", ','), 1e5);
  EXPECT_THROW(ReadNumber<char>("1e400", ','), rtl::EConvertError);
  EXPECT_EQ(rtl::GetX87ControlWord(), rtl::kDefaultX87ControlWord);
}

}  // namespace
