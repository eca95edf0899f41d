#include "calc/keystroke_filter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

namespace {

// The keys a field lets through, as a list.
constexpr unsigned kAccepted[] = {
    8,  // backspace
    ',', '-', '0', '1', '2', '3', '4', '5', '6', '7', '8', '9'};

// Keys beside them, by code or by meaning, that must be swallowed.
constexpr unsigned kNearbyRefused[] = {
    0, 7, 9,            // around backspace: bell, Tab
    '+', '.', '/',      // around the comma and the minus sign
    ':', 'e', 'E', ' ', // after the digits, and the exponent
    '\r', 0x1B,         // Enter, Escape
    0x03, 0x16, 0x18,   // Ctrl+C, Ctrl+V, Ctrl+X
    0x108, 0x12C, 0x12D, 0x130,  // an accepted key plus 256
    0x2212,             // the minus sign of typesetting
    0x066B,             // the Arabic decimal separator
    0x0660, 0x0669,     // Arabic-Indic zero and nine
    0xFF0C, 0xFF0D, 0xFF10, 0xFF19,  // full-width comma, minus, 0 and 9
};

bool IsAccepted(unsigned code) {
  return std::find(std::begin(kAccepted), std::end(kAccepted), code) !=
         std::end(kAccepted);
}

TEST(KeystrokeFilter, SwallowsTheKeysBesideTheAcceptedOnes) {
  for (const unsigned code : kNearbyRefused) {
    EXPECT_EQ(calc::FilterKeystroke(static_cast<wchar_t>(code)), L'\0')
        << "code " << code;
    if (code < 256) {
      EXPECT_EQ(calc::FilterKeystroke(static_cast<char>(code)), '\0')
          << "code " << code;
    }
  }
}

// Every single-byte code: exactly backspace, the comma, the minus sign and
// the digits pass; everything else (the full stop, "+", "e", space, Enter,
// Escape, Ctrl+C/V/X) becomes the null character.
TEST(KeystrokeFilter, PassesExactlyBackspaceCommaMinusAndDigits) {
  for (unsigned code = 0; code < 256; ++code) {
    const char key = static_cast<char>(code);
    EXPECT_EQ(calc::FilterKeystroke(key), IsAccepted(code) ? key : '\0')
        << "code " << code;
  }
}

TEST(KeystrokeFilter, SwallowsEveryWideCharacterOutsideTheSet) {
  for (unsigned code = 0; code < 0x10000; ++code) {
    const wchar_t key = static_cast<wchar_t>(code);
    ASSERT_EQ(calc::FilterKeystroke(key), IsAccepted(code) ? key : L'\0')
        << "code " << code;
  }
}

}  // namespace
