// x87 faults raised on the GUI thread by code that is not ours.
//
// The program runs with the invalid-operation, division-by-zero and overflow
// exceptions unmasked (numeric_environment.h), and so does any other code on
// its thread: a hook DLL, an input method, a printer driver. Such code was not
// written for that control word; the first x87 fault it raises is a hardware
// exception in the middle of its frames.
//
// The fault must not be thrown as a C++ exception from there: it would unwind
// through frames that are not ours (the other code's, and Windows' own around
// it), which were not built for it. So a vectored exception handler, which
// sees the fault before any frame does, only quietens it: it masks the x87
// exceptions in the faulting context and clears the pending flags, so that
// the interrupted instruction runs again without trapping and the other code
// goes on (with whatever result the masked operation gives). It records which
// kind of fault it was, and nothing more; it calls nothing, as it may run
// inside any lock. Our own message loop takes that record after each message
// and reports it through the application's error report, which puts the unit
// back into its start-up state: the failure reaches the user from our own
// frames, as one that escaped an event handler does.
//
// A fault raised inside a modal loop that is not ours (a message box's) is
// reported when that loop has ended and ours goes on.
#pragma once

#include <exception>

namespace gui {

// Quietens and records the x87 faults of the calling thread, the one that
// runs the message loop, from now on.
void CatchFloatFaults();

// The fault recorded since the last call, as the failure to report, or null:
// EInvalidOp, EZeroDivide or EOverflow. When several came, the first one.
std::exception_ptr TakeFloatFault();

}  // namespace gui
