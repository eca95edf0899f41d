// The run-time library's failures. Every failure the program knows is an
// Exception with a message; the message is UTF-8 and reaches the user only
// through the application's error report.
#pragma once

#include <exception>
#include <stdexcept>
#include <string>

namespace rtl {

class Exception : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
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

// The message of any failure, as the error report shows it: the text of a
// standard exception (ours among them), "Unknown failure" for anything else.
// Ex: MessageOf(std::make_exception_ptr(EOverflow())) is "Floating point
// overflow".
std::string MessageOf(std::exception_ptr failure);

}  // namespace rtl
