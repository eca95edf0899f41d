// What becomes of a failure that escapes a control's event handler: no C++
// exception may cross into Windows' frames, so the controls' window
// procedure stops each and hands it here. The application installs its
// error report; until then such a failure is dropped, as nothing could show
// it.
#pragma once

#include <exception>

namespace gui {

using FailureHandler = void (*)(std::exception_ptr failure) noexcept;
void SetFailureHandler(FailureHandler handler);

// Hands `failure` to the handler installed, if any.
void HandleFailure(std::exception_ptr failure) noexcept;

}  // namespace gui
