/*
 * Turns a failed Win32 call into a C++ exception whose text carries the decimal error code.
 */
#include "platform/gui/os_errors.h"

#include <windows.h>

#include <string>

#include "platform/rtl/exceptions.h"

namespace gui {

void RaiseLastOSError(const char* what) {
  throw rtl::Exception(std::string(what) + " failed (system error " +
                       std::to_string(GetLastError()) + ")");
}

}  // namespace gui
