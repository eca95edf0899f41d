// The message of a failure, as the error report shows it.
#include "platform/rtl/exceptions.h"

#include <gtest/gtest.h>

#include <exception>
#include <stdexcept>
#include <string>

namespace {

TEST(Exceptions, MessageOfAFailure) {
  const struct {
    // An exception_ptr holds an object of any copyable type, so one table covers the rtl types
    // with their own texts, a standard exception whose what() text comes through, and an int,
    // which carries no message and gets the fixed fallback.
    std::exception_ptr failure;
    const char* message;
  } cases[] = {
      // failure                                                  message
      {std::make_exception_ptr(rtl::EOverflow()),                 "Floating point overflow"},
      {std::make_exception_ptr(rtl::EZeroDivide()),               "Floating point division by zero"},
      {std::make_exception_ptr(std::runtime_error("Out of paper")), "Out of paper"},
      {std::make_exception_ptr(42),                               "Unknown failure"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(rtl::MessageOf(c.failure), c.message);
  }
}

}  // namespace
