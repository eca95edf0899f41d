// torvanel-fault-hook.dll: other code loaded into a running Torvanel, as a
// hook DLL, an input method or a printer driver is. torvanel-probe installs
// FaultHook as a WH_GETMESSAGE hook on Torvanel's GUI thread, which loads
// this DLL there, and posts the message "torvanel-test-float-fault": the hook
// then runs one x87 operation under whatever control word that thread has.
// Only the tests load it; Torvanel.exe knows nothing of it.
#include <windows.h>

#include <cfloat>

namespace {

// The operations, as the message's wParam.
enum class Operation : WPARAM { kZeroByZero, kOneByZero, kMaxSquared };

void RunOperation(Operation operation) {
  // The store of the result is the next x87 instruction: where an unmasked
  // exception that the operation raised traps.
  volatile long double zero = 0, one = 1, max = LDBL_MAX, result = 0;
  switch (operation) {
    case Operation::kZeroByZero: result = zero / zero; break;
    case Operation::kOneByZero: result = one / zero; break;
    case Operation::kMaxSquared: result = max * max; break;
  }
  static_cast<void>(result);
}

}  // namespace

extern "C" __declspec(dllexport) LRESULT CALLBACK
    FaultHook(int code, WPARAM removed, LPARAM lparam) {
  static const UINT fault_message =
      RegisterWindowMessageW(L"torvanel-test-float-fault");
  const MSG& message = *reinterpret_cast<const MSG*>(lparam);
  if (code == HC_ACTION && removed == PM_REMOVE &&
      message.message == fault_message) {
    RunOperation(static_cast<Operation>(message.wParam));
  }
  return CallNextHookEx(nullptr, code, removed, lparam);
}
