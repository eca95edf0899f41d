// Third-party correctly rounded vectors (tests/data/decimal-to-double): every
// string must read as the double they give, or fail where they give infinity.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "calc/number_reader.h"
#include "platform/rtl/exceptions.h"
#include "tests/calc/read_bits.h"

namespace {

// Exponent bits all ones over a zero fraction, sign clear: positive infinity as a double.
constexpr std::uint64_t kInfinityBits = 0x7FF0000000000000;
constexpr std::uint64_t kSignBit = 0x8000000000000000;

class DecimalCorpus : public testing::TestWithParam<const char*> {};

TEST_P(DecimalCorpus, ReadsEveryStringCorrectlyRounded) {
  const std::string path =
      std::string(TORVANEL_TEST_DATA) + "/decimal-to-double/" + GetParam();
  std::ifstream file(path);
  ASSERT_TRUE(file) << path;
  std::string line;
  int cases = 0;
  while (std::getline(file, line)) {
    std::istringstream fields(line);
    std::string f16, f32, f64, text;
    // The columns are split at whitespace; the first two are read only to step over them to the
    // third and fourth.
    fields >> f16 >> f32 >> f64 >> text;
    // Hex digits without a prefix will do: 3FF0000000000000 is 1.0. A blank line would make stoull
    // throw, which fails the test.
    const std::uint64_t bits = std::stoull(f64, nullptr, 16);
    // ReadBits gives nullopt when the reader throws, so an expected infinity becomes nullopt too.
    const std::optional<std::uint64_t> expected =
        bits == kInfinityBits ? std::nullopt : std::optional(bits);
    ASSERT_EQ(ReadBits(text, '.'), expected) << text;

    std::string with_comma = text;
    std::replace(with_comma.begin(), with_comma.end(), '.', ',');
    ASSERT_EQ(ReadBits(with_comma, ','), expected) << with_comma;

    // Setting the top bit negates without arithmetic: 0x3FF0000000000000 becomes
    // 0xBFF0000000000000, and 0 becomes -0. This needs vectors without a sign of their own, since
    // the reader takes only one.
    const std::optional<std::uint64_t> negated =
        expected ? std::optional(*expected | kSignBit) : std::nullopt;
    ASSERT_EQ(ReadBits("-" + text, '.'), negated) << "-" << text;
    ++cases;
  }
  // An empty file opens well and skips the loop, so without this count it would pass untested.
  EXPECT_GT(cases, 0) << path;
}

INSTANTIATE_TEST_SUITE_P(Files, DecimalCorpus,
                         testing::Values("freetype-2-7.txt",
                                         "lemire-fast-float.txt",
                                         "more-test-cases.txt",
                                         "tencent-rapidjson.txt"));

}  // namespace
