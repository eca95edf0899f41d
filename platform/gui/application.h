// The application object: start-up, the message loop and the general error
// report. It stands on top of the Win32 half and installs its error report,
// its message boxes' owner and its answer to a change of the system's
// settings into the layers below.
#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gui/forms.h"

namespace gui {

class TApplication {
 public:
  // Puts the x87 unit into the program's numeric environment (and starts
  // catching the x87 faults of other code on this thread, float_faults.h),
  // reads the regional settings (and again whenever the system announces a
  // change of its settings) and takes the title from the executable's file
  // name.
  void Initialize();

  // Creates a form; the first one created is the main form. A failure to
  // create it goes to the error report, and `reference` stays null.
  template <class Form>
  void CreateForm(Form*& reference);

  // Shows the main form and processes messages until it is closed.
  void Run();

  // The general error report, for failures that escape an event handler:
  // puts the x87 unit back into its start-up state, then shows the failure's
  // message in the error box, ended by the full-stop rule
  // (rtl::ErrorBoxText), or hands the failure to OnException where one is
  // set. The program goes on.
  void HandleException(std::exception_ptr failure) noexcept;

  // Takes the error report's failures instead of the error box, for a
  // program with no one to show a box to: a test program's start-up.
  std::function<void(std::exception_ptr)> OnException;

 private:
  void AddForm(std::unique_ptr<TForm> form);
  void Dispatch(MSG& message);

  std::vector<std::unique_ptr<TForm>> forms_;
  TForm* main_form_ = nullptr;
  std::wstring title_;
};

extern TApplication Application;

// rtl::TitleFromExecutablePath, lowering the case by the system's rule.
std::wstring TitleFromExecutablePath(std::wstring_view path);

template <class Form>
void TApplication::CreateForm(Form*& reference) {
  try {
    auto form = std::make_unique<Form>();
    reference = form.get();
    AddForm(std::move(form));
  } catch (...) {
    reference = nullptr;
    HandleException(std::current_exception());
  }
}

}  // namespace gui
