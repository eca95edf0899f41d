// What the emulated PC tells every command it runs, read the one way the
// project reads it in C++: the contract is README.md beside this file.
// Standard library only, for the tests of the layers without Windows headers
// too.
#ifndef TORVANEL_TESTS_MACHINE_CONTRACT_H_
#define TORVANEL_TESTS_MACHINE_CONTRACT_H_

#include <charconv>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

// The one sentence a check that needs the hardware's x87 skips with.
inline constexpr const char kEmulatedX87Skip[] =
    "skipped: the emulated x87 is not the hardware's.";

inline bool InX86_32Machine() {
  const char* marker = std::getenv("TORVANEL_X86_32_MACHINE");
  return marker != nullptr && std::string_view(marker) == "1";
}

// The factor; a refused value throws std::invalid_argument saying why, which
// GoogleTest reports as the test's failure.
inline int Slowdown() {
  const char* variable = std::getenv("TORVANEL_SLOWDOWN");
  const std::string_view given =
      variable != nullptr && *variable != '\0' ? variable : "1";
  int factor = 0;
  const auto [end, error] =
      std::from_chars(given.data(), given.data() + given.size(), factor);
  if (given.front() == '0' || error != std::errc() ||
      end != given.data() + given.size() || factor < 1) {
    throw std::invalid_argument("TORVANEL_SLOWDOWN=" + std::string(given) +
                                ": not a whole number of 1 or more");
  }
  return factor;
}

// For a test whose expected values are a real processor's x87 results: the
// machine's software x87 computes the transcendental instructions to other
// last bits, so there it could only fail for the emulator's sake.
#define SKIP_WHERE_THE_X87_IS_EMULATED()                       \
  do {                                                         \
    if (InX86_32Machine()) GTEST_SKIP() << kEmulatedX87Skip;   \
  } while (false)

#endif  // TORVANEL_TESTS_MACHINE_CONTRACT_H_
