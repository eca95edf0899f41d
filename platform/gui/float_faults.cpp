#include "platform/gui/float_faults.h"

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <cstring>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/numeric_environment.h"

namespace gui {
namespace {

enum class FloatFault { kNone, kInvalidOp, kZeroDivide, kOverflow };

// Atomic, as the handler may interrupt anything on the thread, a read of
// these included.
std::atomic<DWORD> gui_thread{0};
std::atomic<FloatFault> recorded{FloatFault::kNone};

// Status-word bits. The exception flags sit where the control word has their
// masks (bits 0-5); a pending unmasked one also sets the error summary and
// busy bits (7, 15). Bit 6 marks a stack fault (an invalid operation on an
// overflowing or empty register stack) and is cleared with them. The
// condition codes and the stack top stay as they are.
constexpr std::uint16_t kInvalidFlag = 0x0001;
constexpr std::uint16_t kZeroDivideFlag = 0x0004;
constexpr std::uint16_t kOverflowFlag = 0x0008;
constexpr std::uint16_t kPendingBits = 0x80FF;

// Where FXSAVE puts the control and status words in its image.
constexpr std::size_t kFxsaveControlWord = 0;
constexpr std::size_t kFxsaveStatusWord = 2;

bool IsFloatFault(DWORD code) {
  switch (code) {
    case EXCEPTION_FLT_DENORMAL_OPERAND:
    case EXCEPTION_FLT_DIVIDE_BY_ZERO:
    case EXCEPTION_FLT_INEXACT_RESULT:
    case EXCEPTION_FLT_INVALID_OPERATION:
    case EXCEPTION_FLT_OVERFLOW:
    case EXCEPTION_FLT_STACK_CHECK:
    case EXCEPTION_FLT_UNDERFLOW:
    // 64-bit Windows' codes for faults it does not tell apart.
    case STATUS_FLOAT_MULTIPLE_FAULTS:
    case STATUS_FLOAT_MULTIPLE_TRAPS: return true;
    default: return false;
  }
}

// The unmasked x87 exception pending in a saved state; none for a fault of
// the SSE unit, which this does not quieten. Underflow, precision and
// denormal faults, which only code that unmasks them itself can raise, count
// as invalid operations.
FloatFault PendingFault(std::uint16_t control, std::uint16_t status) {
  const auto raised =
      static_cast<std::uint16_t>(status & ~control & rtl::kExceptionMasks);
  if (!raised) return FloatFault::kNone;
  if (raised & kInvalidFlag) return FloatFault::kInvalidOp;
  if (raised & kZeroDivideFlag) return FloatFault::kZeroDivide;
  if (raised & kOverflowFlag) return FloatFault::kOverflow;
  return FloatFault::kInvalidOp;
}

// Masks every x87 exception in a saved state and drops the pending one, so
// that the instruction that found it pending runs again without a trap.
template <class Word>
FloatFault Quieten(Word& control, Word& status) {
  const FloatFault fault = PendingFault(static_cast<std::uint16_t>(control),
                                        static_cast<std::uint16_t>(status));
  if (fault != FloatFault::kNone) {
    control = static_cast<Word>(control | rtl::kExceptionMasks);
    status = static_cast<Word>(status & ~Word{kPendingBits});
  }
  return fault;
}

bool Has(const CONTEXT& context, DWORD flags) {
  return (context.ContextFlags & flags) == flags;
}

FloatFault QuietenContext(CONTEXT& context) {
#if defined(__x86_64__)
  if (!Has(context, CONTEXT_FLOATING_POINT)) return FloatFault::kNone;
  return Quieten(context.FltSave.ControlWord, context.FltSave.StatusWord);
#else
  // A 32-bit context may hold the x87 state twice, as FloatSave and in the
  // FXSAVE image of ExtendedRegisters. Which one is loaded on resuming is
  // the system's choice (WoW64 under Wine takes the image), so both are
  // quietened.
  FloatFault fault = FloatFault::kNone;
  if (Has(context, CONTEXT_FLOATING_POINT)) {
    fault =
        Quieten(context.FloatSave.ControlWord, context.FloatSave.StatusWord);
  }
  if (Has(context, CONTEXT_EXTENDED_REGISTERS)) {
    std::uint16_t control, status;
    std::memcpy(&control, context.ExtendedRegisters + kFxsaveControlWord, 2);
    std::memcpy(&status, context.ExtendedRegisters + kFxsaveStatusWord, 2);
    const FloatFault in_image = Quieten(control, status);
    std::memcpy(context.ExtendedRegisters + kFxsaveControlWord, &control, 2);
    std::memcpy(context.ExtendedRegisters + kFxsaveStatusWord, &status, 2);
    if (fault == FloatFault::kNone) fault = in_image;
  }
  return fault;
#endif
}

LONG CALLBACK QuietenFloatFault(EXCEPTION_POINTERS* exception) {
  if (GetCurrentThreadId() != gui_thread.load() ||
      !IsFloatFault(exception->ExceptionRecord->ExceptionCode)) {
    return EXCEPTION_CONTINUE_SEARCH;
  }
  const FloatFault fault = QuietenContext(*exception->ContextRecord);
  if (fault == FloatFault::kNone) return EXCEPTION_CONTINUE_SEARCH;
  FloatFault none = FloatFault::kNone;
  recorded.compare_exchange_strong(none, fault);
  return EXCEPTION_CONTINUE_EXECUTION;
}

}  // namespace

void CatchFloatFaults() {
  gui_thread = GetCurrentThreadId();
  // First in line: before any frame's handler, and before any other
  // vectored handler, could make more of the fault.
  static const PVOID handler =
      AddVectoredExceptionHandler(TRUE, &QuietenFloatFault);
  static_cast<void>(handler);
}

std::exception_ptr TakeFloatFault() {
  switch (recorded.exchange(FloatFault::kNone)) {
    case FloatFault::kInvalidOp:
      return std::make_exception_ptr(rtl::EInvalidOp());
    case FloatFault::kZeroDivide:
      return std::make_exception_ptr(rtl::EZeroDivide());
    case FloatFault::kOverflow:
      return std::make_exception_ptr(rtl::EOverflow());
    case FloatFault::kNone: break;
  }
  return nullptr;
}

}  // namespace gui
