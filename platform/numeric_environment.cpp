/*
 * Reads, loads and resets the x87 control word, or swaps it for a scope.
 */
#include "platform/numeric_environment.h"

namespace platform {

std::uint16_t Get8087CW() noexcept {
  std::uint16_t control_word;
  asm volatile("fnstcw %0" : "=m"(control_word));
  // Bit 6 reads as 1 whatever was loaded: 0x1372 becomes 0x1332.
  constexpr std::uint16_t kReadsAsOne = 0x0040;
  return control_word & ~kReadsAsOne;
}

void Set8087CW(std::uint16_t control_word) noexcept {
  asm volatile("fldcw %0" : : "m"(control_word) : "memory");
}

void ResetFpu() noexcept {
  asm volatile("fninit" : : : "memory");
  // fninit masks all exceptions, so this load must follow it.
  Set8087CW(kDefault8087CW);
}

Scoped8087CW::Scoped8087CW(std::uint16_t control_word) noexcept
    : saved_(Get8087CW()) {
  asm volatile("fnclex" : : : "memory");
  Set8087CW(control_word);
}

Scoped8087CW::~Scoped8087CW() {
  // Flags raised in the scope could trap once the saved word unmasks them.
  asm volatile("fnclex" : : : "memory");
  Set8087CW(saved_);
}

}  // namespace platform
