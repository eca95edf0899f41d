// System functions looked up at run time rather than imported: an import
// that an older Windows lacks would stop the program from starting at all,
// and one of a DLL wanted late would load that DLL into every start.
//
// Each is named once, in kSystemFunctions, and looked up only by its row:
// a name is a string that only the system can check, so a test resolves
// every row on the system it runs on (system_functions_test.cpp).
#pragma once

#include <windows.h>

#include <cstddef>
#include <iterator>

namespace gui {

// The rows of kSystemFunctions, in its order.
enum class SystemFunctionId {
  kGetDpiForWindow,
  kAdjustWindowRectExForDpi,
  kCoInitializeEx,
  kCoCreateInstance,
};

// A function's module and exact name, and the first Windows that has it
// (its version as RtlGetVersion gives it): there, a failed lookup is a
// fault of ours, never of the system.
struct SystemFunctionName {
  SystemFunctionId id;
  const wchar_t* module;
  const char* name;
  DWORD since_major;
  DWORD since_minor;
  DWORD since_build;
};

// clang-format off
inline constexpr SystemFunctionName kSystemFunctions[] = {
  // Windows 10 1607's per-monitor scaling.
  {SystemFunctionId::kGetDpiForWindow,          L"user32.dll", "GetDpiForWindow",          10, 0, 14393},
  {SystemFunctionId::kAdjustWindowRectExForDpi, L"user32.dll", "AdjustWindowRectExForDpi", 10, 0, 14393},
  // Every Windows has COM; it is looked up to load it only when wanted.
  {SystemFunctionId::kCoInitializeEx,           L"ole32.dll",  "CoInitializeEx",           5, 0, 0},
  {SystemFunctionId::kCoCreateInstance,         L"ole32.dll",  "CoCreateInstance",         5, 0, 0},
};
// clang-format on

constexpr const SystemFunctionName& SystemFunctionNamed(SystemFunctionId id) {
  return kSystemFunctions[static_cast<std::size_t>(id)];
}

// The table's order is the enum's, so that a row is found by its id alone.
constexpr bool RowsInIdOrder() {
  for (std::size_t row = 0; row < std::size(kSystemFunctions); ++row) {
    if (static_cast<std::size_t>(kSystemFunctions[row].id) != row) return false;
  }
  return true;
}
static_assert(RowsInIdOrder(), "kSystemFunctions out of SystemFunctionId order");

// The function's address, or null where the system lacks it. Loads its
// module if no one has yet: the lookup is the moment the module is wanted.
void* LookUpSystemFunction(SystemFunctionId id);

// The same as a `Function`. Ex: SystemFunction<UINT(WINAPI*)(HWND)>(
// SystemFunctionId::kGetDpiForWindow) is null on Windows 7.
template <class Function>
Function SystemFunction(SystemFunctionId id) {
  return reinterpret_cast<Function>(LookUpSystemFunction(id));
}

}  // namespace gui
