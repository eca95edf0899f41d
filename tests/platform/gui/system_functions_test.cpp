// Every function the program looks up at run time, looked up here as the
// program does, on the system the test runs on: a name spelt or cased
// otherwise than the system's is found by nothing but the system, and the
// program would quietly take its fallback (no apartment, the system's dpi).
#include <windows.h>

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>

#include "platform/gui/system_functions.h"

namespace gui {

// A function as a failure names it.
void PrintTo(const SystemFunctionName& function, std::ostream* out) {
  *out << function.name;
}

}  // namespace gui

namespace {

// Each function's type is checked by this trait as it is declared; were it
// to accept a pointer without WINAPI, the check would pass every type.
#if defined(__i386__)
static_assert(!gui::IsWinapiPointer<UINT (*)(HWND)>::value);
static_assert(gui::IsWinapiPointer<UINT(WINAPI*)(HWND)>::value);
#endif

// The system's own version, which no manifest or compatibility shim bends
// (GetVersionEx tells a program without a manifest Windows 8).
OSVERSIONINFOW SystemVersion() {
  using GetVersion = LONG(WINAPI*)(OSVERSIONINFOW*);
  const auto get_version =
      reinterpret_cast<GetVersion>(reinterpret_cast<void*>(
          GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "RtlGetVersion")));
  OSVERSIONINFOW version{};
  version.dwOSVersionInfoSize = sizeof version;
  if (get_version) get_version(&version);
  return version;
}

bool SystemHas(const gui::SystemFunctionName& function) {
  const OSVERSIONINFOW version = SystemVersion();
  if (version.dwMajorVersion != function.since_major) {
    return version.dwMajorVersion > function.since_major;
  }
  if (version.dwMinorVersion != function.since_minor) {
    return version.dwMinorVersion > function.since_minor;
  }
  return version.dwBuildNumber >= function.since_build;
}

class SystemFunctionTest
    : public testing::TestWithParam<gui::SystemFunctionName> {};

// Found where the system has it; where it predates the function, nothing
// is found, and the program takes its fallback.
TEST_P(SystemFunctionTest, IsFoundWhereTheSystemHasIt) {
  const gui::SystemFunctionName& function = GetParam();
  const OSVERSIONINFOW version = SystemVersion();
  ASSERT_NE(version.dwMajorVersion, 0u) << "the system's version unknown";
  const bool has_it = SystemHas(function);
  EXPECT_EQ(gui::LookUpSystemFunction(function) != nullptr, has_it)
      << function.name << (has_it ? " not found in " : " found in ")
      << testing::PrintToString(std::wstring(function.module)) << " on Windows "
      << version.dwMajorVersion << "." << version.dwMinorVersion << " build "
      << version.dwBuildNumber;
}

INSTANTIATE_TEST_SUITE_P(
    EveryFunction, SystemFunctionTest, testing::ValuesIn(gui::kSystemFunctionNames),
    [](const testing::TestParamInfo<gui::SystemFunctionName>& row) {
      std::string name = row.param.name;
      for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      }
      return name;
    });

}  // namespace
