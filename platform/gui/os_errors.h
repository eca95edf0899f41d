// The system's own failures, as the program's.
#pragma once

namespace gui {

// Throws rtl::Exception naming `what` and the calling thread's last system
// error. Ex: RaiseLastOSError("OpenClipboard") with error 5 says
// "OpenClipboard failed (system error 5)".
[[noreturn]] void RaiseLastOSError(const char* what);

}  // namespace gui
