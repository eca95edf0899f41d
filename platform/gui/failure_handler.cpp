/*
 * Keeps one handler for all threads in a plain pointer; setting another replaces it, null removes
 * it.
 */
#include "platform/gui/failure_handler.h"

namespace gui {
namespace {

FailureHandler failure_handler = nullptr;

}  // namespace

void SetFailureHandler(FailureHandler handler) { failure_handler = handler; }

void HandleFailure(std::exception_ptr failure) noexcept {
  if (failure_handler) failure_handler(failure);
}

}  // namespace gui
