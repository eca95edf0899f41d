// How the in-process test programs start: the application initialised and
// the main form created, as the program's entry does, minus the message
// loop. A start that fails is the program's failure, with the failure's own
// text, before any test: GoogleTest would report a global set-up that fails
// as every test skipped.
#pragma once

#include <cstdio>
#include <exception>
#include <string>

#include "platform/gui/application.h"
#include "platform/rtl/exceptions.h"

namespace tests {

// The message of the failure that kept the main form from being made; empty
// once it is made. The error report's failures come here, not to a box that
// a test program could not close.
template <class Form>
std::string StartApplication(Form*& main_form) {
  gui::Application.Initialize();
  std::string failure;
  gui::Application.OnException = [&failure](std::exception_ptr caught) {
    failure = rtl::MessageOf(caught);
  };
  gui::Application.CreateForm(main_form);
  gui::Application.OnException = nullptr;
  if (main_form) return {};
  return failure.empty() ? "no form, and no failure said why" : failure;
}

// Starts the application with its main form, or says why it cannot: true
// once started; false after printing, as PROGRAM, the sentence to fail with.
template <class Form>
bool ProgramStarted(const char* program, Form*& main_form) {
  const std::string failure = StartApplication(main_form);
  if (failure.empty()) return true;
  std::printf("%s: set-up failed: the main form could not be made: %s\n",
              program, failure.c_str());
  std::fflush(stdout);
  return false;
}

}  // namespace tests
