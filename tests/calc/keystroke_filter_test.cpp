#include "calc/keystroke_filter.h"

#include <gtest/gtest.h>

namespace {

constexpr bool Passes(unsigned code) {
  return code == 8 || code == ',' || code == '-' || (code >= '0' && code <= '9');
}

// Every single-byte code: exactly backspace, the comma, the minus sign and
// the digits pass; everything else (the full stop, "+", "e", space, Enter,
// Escape, Ctrl+C/V/X) becomes the null character.
TEST(KeystrokeFilter, PassesExactlyBackspaceCommaMinusAndDigits) {
  for (unsigned code = 0; code < 256; ++code) {
    const char key = static_cast<char>(code);
    EXPECT_EQ(calc::FilterKeystroke(key), Passes(code) ? key : '\0')
        << "code " << code;
  }
}

TEST(KeystrokeFilter, SwallowsEveryWideCharacterOutsideTheSet) {
  for (unsigned code = 0; code < 0x10000; ++code) {
    const wchar_t key = static_cast<wchar_t>(code);
    ASSERT_EQ(calc::FilterKeystroke(key), Passes(code) ? key : L'\0')
        << "code " << code;
  }
}

}  // namespace
