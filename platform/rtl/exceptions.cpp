/*
 * Rethrows a stored exception so that its type decides the message.
 */
#include "platform/rtl/exceptions.h"

namespace rtl {

std::string MessageOf(std::exception_ptr failure) {
  try {
    // The pointer must not be null: rethrow_exception requires an exception.
    std::rethrow_exception(failure);
  } catch (const std::exception& exception) {
    return exception.what();
  } catch (...) {
    return "Unknown failure";
  }
}

}  // namespace rtl
