// What torvanel-probe prints: each answer one line of JSON, made as text, with
// Windows' wide strings as UTF-8; and the failure a command ends in, which
// the probe prints as {"error": ...}.
#pragma once

#include <windows.h>

#include <stdexcept>
#include <string>
#include <string_view>

namespace probe {

struct Failure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

std::string WideToUtf8(std::wstring_view text);
// Throws a Failure naming `what` and the system's last error.
[[noreturn]] void Fail(const char* what);
// A JSON string.
std::string Quoted(std::wstring_view text);
// {"x": ..., "y": ..., "w": ..., "h": ...}
std::string Rect(const RECT& r);
std::string Bool(bool value);
std::string Number(unsigned long long value);
// One answer, one line, flushed at once for the reader waiting on it.
void Print(const std::string& json);

}  // namespace probe
