// What the fault hook and those who drive it agree on: the message that asks
// for an x87 fault, the operations its wParam names, and the operations
// themselves, which the in-process test runs without the hook.
#pragma once

#include <windows.h>

#include <cfloat>
#include <string_view>

namespace fault_hook {

// Registered with RegisterWindowMessageW by both sides.
inline constexpr const wchar_t* kMessageName = L"torvanel-test-float-fault";

// The message's wParam.
enum class Operation : WPARAM { kZeroByZero, kOneByZero, kMaxSquared };

// Each operation by the name torvanel-probe takes for it.
struct NamedOperation {
  std::wstring_view name;
  Operation operation;
};
inline constexpr NamedOperation kOperations[] = {
    {L"invalid", Operation::kZeroByZero},
    {L"zero-divide", Operation::kOneByZero},
    {L"overflow", Operation::kMaxSquared},
};

// Runs one x87 operation under whatever control word the thread has. A
// processor traps an unmasked exception that the operation raised at the
// next x87 instruction, the store of the result. The emulated PC's x87
// (x86-32-machine/run) traps it only at an FWAIT, so one follows; on a
// processor the fault is quietened by then and the FWAIT finds nothing.
inline void RunOperation(Operation operation) {
  volatile long double zero = 0, one = 1, max = LDBL_MAX, result = 0;
  switch (operation) {
    case Operation::kZeroByZero: result = zero / zero; break;
    case Operation::kOneByZero: result = one / zero; break;
    case Operation::kMaxSquared: result = max * max; break;
  }
  asm volatile("fwait" ::: "memory");
  static_cast<void>(result);
}

}  // namespace fault_hook
