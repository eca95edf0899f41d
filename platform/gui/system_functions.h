// System functions looked up at run time rather than imported: an import
// that an older Windows lacks would stop the program from starting at all,
// and one of a DLL wanted late would load that DLL into every start.
//
// Each is named once, in kSystemFunctions, and looked up only by its row:
// a name is a string that only the system can check, so a test resolves
// every row on the system it runs on (system_functions_test.cpp).
#pragma once

#include <objbase.h>
#include <windows.h>

#include <array>
#include <cstddef>
#include <tuple>
#include <type_traits>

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

// Whether a pointer type calls as the system's functions are called. On
// 32-bit x86 that is WINAPI (__stdcall), where the callee pops its
// arguments: a pointer without it makes the caller pop them again, and the
// stack is off by their size after every call. Elsewhere there is one
// convention, and any function pointer is right.
template <class Pointer>
struct IsWinapiPointer : std::false_type {};
#if defined(__i386__)
template <class Result, class... Args>
struct IsWinapiPointer<Result(__stdcall*)(Args...)> : std::true_type {};
#else
template <class Result, class... Args>
struct IsWinapiPointer<Result (*)(Args...)> : std::true_type {};
#endif

// A row: the function's name, and the one type it is called through, so
// that no caller writes the type (or its convention) again.
template <class FunctionPointer>
struct SystemFunctionRow : SystemFunctionName {
  static_assert(IsWinapiPointer<FunctionPointer>::value,
                "a system function's type needs WINAPI");
  using Pointer = FunctionPointer;
};

// Windows 10's functions, which our headers declare only to programs that
// require Windows 10 (Windows 7 is our oldest): their types written here,
// as Microsoft's documentation declares them. COM's come from its header.
using GetDpiForWindowPointer = UINT(WINAPI*)(HWND);
using AdjustWindowRectExForDpiPointer = BOOL(WINAPI*)(RECT*, DWORD, BOOL,
                                                      DWORD, UINT);

// clang-format off
inline constexpr std::tuple kSystemFunctions{
  // Windows 10 1607's per-monitor scaling.
  SystemFunctionRow<GetDpiForWindowPointer>{{
    SystemFunctionId::kGetDpiForWindow,          L"user32.dll", "GetDpiForWindow",          10, 0, 14393}},
  SystemFunctionRow<AdjustWindowRectExForDpiPointer>{{
    SystemFunctionId::kAdjustWindowRectExForDpi, L"user32.dll", "AdjustWindowRectExForDpi", 10, 0, 14393}},
  // Every Windows has COM; it is looked up to load it only when wanted.
  SystemFunctionRow<decltype(&CoInitializeEx)>{{
    SystemFunctionId::kCoInitializeEx,           L"ole32.dll",  "CoInitializeEx",           5, 0, 0}},
  SystemFunctionRow<decltype(&CoCreateInstance)>{{
    SystemFunctionId::kCoCreateInstance,         L"ole32.dll",  "CoCreateInstance",         5, 0, 0}},
};
// clang-format on

// The rows without their types, to be walked at run time.
inline constexpr auto kSystemFunctionNames = std::apply(
    [](const auto&... row) {
      return std::array<SystemFunctionName, sizeof...(row)>{row...};
    },
    kSystemFunctions);

constexpr const SystemFunctionName& SystemFunctionNamed(SystemFunctionId id) {
  return kSystemFunctionNames[static_cast<std::size_t>(id)];
}

// The table's order is the enum's, so that a row is found by its id alone.
constexpr bool RowsInIdOrder() {
  for (std::size_t row = 0; row < kSystemFunctionNames.size(); ++row) {
    if (static_cast<std::size_t>(kSystemFunctionNames[row].id) != row) {
      return false;
    }
  }
  return true;
}
static_assert(RowsInIdOrder(), "kSystemFunctions out of SystemFunctionId order");

// The type that row `id` declares for its function.
template <SystemFunctionId id>
using SystemFunctionPointer = typename std::tuple_element_t<
    static_cast<std::size_t>(id),
    std::remove_const_t<decltype(kSystemFunctions)>>::Pointer;

// The function's address, or null where the system lacks it. Loads its
// module if no one has yet: the lookup is the moment the module is wanted.
void* LookUpSystemFunction(SystemFunctionId id);

// The same, as its row's type. Ex: SystemFunction<
// SystemFunctionId::kGetDpiForWindow>() is null on Windows 7.
template <SystemFunctionId id>
SystemFunctionPointer<id> SystemFunction() {
  return reinterpret_cast<SystemFunctionPointer<id>>(LookUpSystemFunction(id));
}

}  // namespace gui
