// System functions looked up at run time rather than imported: an import
// that an older Windows lacks would stop the program from starting at all,
// and one of a DLL wanted late would load that DLL into every start.
//
// Each is declared once, below, with the one type it is called through (so
// that no caller writes the type, or its convention, again), and listed in
// kSystemFunctionNames: a name is a string that only the system can check,
// so a test resolves every one on the system it runs on
// (system_functions_test.cpp).
#pragma once

#include <objbase.h>
#include <windows.h>

#include <type_traits>

namespace gui {

// A function's module and exact name, and the first Windows that has it
// (its version as RtlGetVersion gives it): there, a failed lookup is a
// fault of ours, never of the system.
struct SystemFunctionName {
  const wchar_t* module;
  const char* name;
  DWORD since_major;
  DWORD since_minor;
  DWORD since_build;
};

// The function's address, or null where the system lacks it. Loads its
// module if no one has yet: the lookup is the moment the module is wanted.
void* LookUpSystemFunction(const SystemFunctionName& function);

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

// A function, called through Pointer. Ex: kGetDpiForWindow.LookUp() is null
// on Windows 7.
template <class Pointer>
struct SystemFunction : SystemFunctionName {
  static_assert(IsWinapiPointer<Pointer>::value,
                "a system function's type needs WINAPI");
  using Type = Pointer;
  Pointer LookUp() const {
    return reinterpret_cast<Pointer>(LookUpSystemFunction(*this));
  }
};

// clang-format off
// Windows 10 1607's per-monitor scaling, which our headers declare only to
// programs that require Windows 10 (Windows 7 is our oldest): their types
// written here, as Microsoft's documentation declares them.
inline constexpr SystemFunction<UINT(WINAPI*)(HWND)> kGetDpiForWindow{
    {L"user32.dll", "GetDpiForWindow", 10, 0, 14393}};
inline constexpr SystemFunction<BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT)>
    kAdjustWindowRectExForDpi{{L"user32.dll", "AdjustWindowRectExForDpi", 10, 0, 14393}};
// Every Windows has COM; it is looked up to load it only when wanted.
inline constexpr SystemFunction<decltype(&CoInitializeEx)> kCoInitializeEx{
    {L"ole32.dll", "CoInitializeEx", 5, 0, 0}};
inline constexpr SystemFunction<decltype(&CoCreateInstance)> kCoCreateInstance{
    {L"ole32.dll", "CoCreateInstance", 5, 0, 0}};
// clang-format on

inline constexpr SystemFunctionName kSystemFunctionNames[] = {
    kGetDpiForWindow, kAdjustWindowRectExForDpi, kCoInitializeEx,
    kCoCreateInstance};

}  // namespace gui
