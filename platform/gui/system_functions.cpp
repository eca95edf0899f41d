#include "platform/gui/system_functions.h"

namespace gui {

void* LookUpSystemFunction(const SystemFunctionName& function) {
  HMODULE module = GetModuleHandleW(function.module);
  // Every module here is one of the system's known DLLs, so no copy beside
  // the program can stand in for it.
  if (!module) module = LoadLibraryW(function.module);
  if (!module) return nullptr;
  // GetProcAddress returns every function as one type.
  return reinterpret_cast<void*>(GetProcAddress(module, function.name));
}

}  // namespace gui
