// torvanel-fault-hook.dll: other code loaded into a running Torvanel, as a
// hook DLL, an input method or a printer driver is. torvanel-probe installs
// FaultHook as a WH_GETMESSAGE hook on Torvanel's GUI thread, which loads
// this DLL there, and posts the message of fault_hook.h: the hook then runs
// the operation it names under whatever control word that thread has.
// Only the tests load it; Torvanel.exe knows nothing of it.
#include "tests/fault_hook/fault_hook.h"

extern "C" __declspec(dllexport) LRESULT CALLBACK
    FaultHook(int code, WPARAM removed, LPARAM lparam) {
  static const UINT fault_message =
      RegisterWindowMessageW(fault_hook::kMessageName);
  const MSG& message = *reinterpret_cast<const MSG*>(lparam);
  if (code == HC_ACTION && removed == PM_REMOVE &&
      message.message == fault_message) {
    fault_hook::RunOperation(
        static_cast<fault_hook::Operation>(message.wParam));
  }
  return CallNextHookEx(nullptr, code, removed, lparam);
}
