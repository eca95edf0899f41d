// System functions looked up at run time rather than imported: an import
// that an older Windows lacks would stop the program from starting at all,
// and one of a DLL wanted late would load that DLL into every start.
#pragma once

#include <windows.h>

namespace gui {

// The function `name` of `module` as a `Function`; null where the module is
// null or lacks it. Ex: SystemFunction<UINT(WINAPI*)(HWND)>(user32,
// "GetDpiForWindow") is null on Windows 7.
template <class Function>
Function SystemFunction(HMODULE module, const char* name) {
  if (!module) return nullptr;
  return reinterpret_cast<Function>(
      reinterpret_cast<void*>(GetProcAddress(module, name)));
}

}  // namespace gui
