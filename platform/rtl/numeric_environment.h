// The x87 floating-point unit's control word: the numeric environment in
// which the program computes.
//
// The program runs with kDefaultX87ControlWord: 64-bit significand, round to
// nearest (ties to even), and the invalid-operation, division-by-zero and
// overflow exceptions unmasked, so that they can never pass unnoticed as a NaN
// or an infinity. Code that wants to look at those conditions itself, instead
// of taking a hardware trap, borrows a masked control word for its own span
// with ScopedX87ControlWord.
#pragma once

#include <cstdint>

#if !defined(__i386__) && !defined(__x86_64__)
#error "Torvanel computes with the x87 unit: build it for x86 or x86-64."
#endif

namespace rtl {

// Control-word fields. Precision and rounding sit in bits 8-11, the exception
// masks in bits 0-5; bit 12, infinity control, has done nothing since the
// 80387.
inline constexpr std::uint16_t kExceptionMasks = 0x003F;
inline constexpr std::uint16_t kPrecision53 = 0x0200;
inline constexpr std::uint16_t kPrecisionMask = 0x0300;

inline constexpr std::uint16_t kDefaultX87ControlWord = 0x1332;

// The control word as it was loaded. (The unit reads its reserved bit 6 back
// as 1 whatever was loaded; GetX87ControlWord leaves it out, so that what
// SetX87ControlWord loads is what GetX87ControlWord returns.)
std::uint16_t GetX87ControlWord() noexcept;
void SetX87ControlWord(std::uint16_t control_word) noexcept;

// Empties the register stack, clears every flag and loads
// kDefaultX87ControlWord: the state at start-up, and again whenever a failure
// has been caught.
void ResetX87() noexcept;

// Loads a control word for the life of the scope, then clears the flags the
// scope raised (so that no unmasked one is left pending) and puts the old
// control word back, also when the scope ends by an exception.
class ScopedX87ControlWord {
 public:
  explicit ScopedX87ControlWord(std::uint16_t control_word) noexcept;
  ~ScopedX87ControlWord();
  ScopedX87ControlWord(const ScopedX87ControlWord&) = delete;
  ScopedX87ControlWord& operator=(const ScopedX87ControlWord&) = delete;

 private:
  std::uint16_t saved_;
};

}  // namespace rtl
