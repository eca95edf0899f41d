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

// Runs one x87 operation under whatever control word the thread has. The
// store of the result is the next x87 instruction: where an unmasked
// exception that the operation raised traps.
inline void RunOperation(Operation operation) {
  volatile long double zero = 0, one = 1, max = LDBL_MAX, result = 0;
  switch (operation) {
    case Operation::kZeroByZero: result = zero / zero; break;
    case Operation::kOneByZero: result = one / zero; break;
    case Operation::kMaxSquared: result = max * max; break;
  }
  static_cast<void>(result);
}

}  // namespace fault_hook
