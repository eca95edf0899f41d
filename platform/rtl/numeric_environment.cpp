#include "platform/rtl/numeric_environment.h"

namespace rtl {

std::uint16_t GetX87ControlWord() noexcept {
  std::uint16_t control_word;
  asm volatile("fnstcw %0" : "=m"(control_word));
  constexpr std::uint16_t kReadsAsOne = 0x0040;
  return control_word & ~kReadsAsOne;
}

void SetX87ControlWord(std::uint16_t control_word) noexcept {
  asm volatile("fldcw %0" : : "m"(control_word) : "memory");
}

void ResetX87() noexcept {
  asm volatile("fninit" : : : "memory");
  SetX87ControlWord(kDefaultX87ControlWord);
}

ScopedX87ControlWord::ScopedX87ControlWord(std::uint16_t control_word) noexcept
    : saved_(GetX87ControlWord()) {
  // A flag left pending by the caller would trap on the next x87
  // instruction once an unmasked word is loaded, so the flags go first.
  asm volatile("fnclex" : : : "memory");
  SetX87ControlWord(control_word);
}

ScopedX87ControlWord::~ScopedX87ControlWord() {
  // The span raised flags under its masks; the caller's word may unmask them.
  asm volatile("fnclex" : : : "memory");
  SetX87ControlWord(saved_);
}

}  // namespace rtl
