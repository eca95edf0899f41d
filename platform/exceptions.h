// The run-time library's failures. Every failure the program knows is an
// Exception with a message; the message is UTF-8 and reaches the user only
// through the application's error report.
#pragma once

#include <stdexcept>
#include <string>

namespace platform {

class Exception : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
  std::string Message() const { return what(); }
};

// A text that is not a number.
class EConvertError : public Exception {
 public:
  EConvertError() : Exception("Invalid floating point value") {}
};

// Floating-point faults: the invalid operations, divisions by zero and
// overflows that the program's numeric environment turns into failures
// instead of NaN or infinity.
class EMathError : public Exception {
 public:
  using Exception::Exception;
};

class EOverflow : public EMathError {
 public:
  EOverflow() : EMathError("Floating point overflow") {}
};

class EInvalidOp : public EMathError {
 public:
  EInvalidOp() : EMathError("Invalid floating point operation") {}
};

class EZeroDivide : public EMathError {
 public:
  EZeroDivide() : EMathError("Floating point division by zero") {}
};

}  // namespace platform
