#include "platform/gui/application.h"

#include <windows.h>

#include <commctrl.h>

#include "platform/gui/failure_handler.h"
#include "platform/gui/float_faults.h"
#include "platform/gui/message_boxes.h"
#include "platform/gui/regional_settings.h"
#include "platform/gui/unicode.h"
#include "platform/rtl/application_texts.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/numeric_environment.h"

namespace gui {
namespace {

std::wstring ExecutablePath() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(),
                                            static_cast<DWORD>(path.size()));
    if (length < path.size()) {
      path.resize(length);
      return path;
    }
    path.resize(path.size() * 2);
  }
}

void LowerCaseBySystem(std::span<wchar_t> text) {
  CharLowerBuffW(text.data(), static_cast<DWORD>(text.size()));
}

void ReportFailure(std::exception_ptr failure) noexcept {
  Application.HandleException(failure);
}

}  // namespace

TApplication Application;

std::wstring TitleFromExecutablePath(std::wstring_view path) {
  return rtl::TitleFromExecutablePath(path, LowerCaseBySystem);
}

void TApplication::Initialize() {
  rtl::ResetX87();
  CatchFloatFaults();
  ReadRegionalSettings();
  title_ = TitleFromExecutablePath(ExecutablePath());
  // The layers below report through the application, and leave the settings
  // to it.
  SetFailureHandler(ReportFailure);
  SetSettingsChangeHandler(ReadRegionalSettings);
  SetMessageBoxOwner({nullptr, title_});
  // Makes the common controls of the manifest's version the ones that the
  // forms' controls are built on.
  const INITCOMMONCONTROLSEX classes{sizeof classes, ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&classes);
}

void TApplication::AddForm(std::unique_ptr<TForm> form) {
  if (!main_form_) {
    main_form_ = form.get();
    main_form_->MakeMainForm();
    SetMessageBoxOwner({main_form_->Handle(), title_});
  }
  forms_.push_back(std::move(form));
}

void TApplication::Run() {
  if (!main_form_) return;
  main_form_->Show();
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) Dispatch(message);
}

void TApplication::Dispatch(MSG& message) {
  // The dialog manager gives our forms Tab, Shift+Tab and Enter on a
  // focused button.
  const HWND form = GetAncestor(message.hwnd, GA_ROOT);
  if (!form || !Control::FromHandle(form) ||
      !IsDialogMessageW(form, &message)) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  // A fault of other code, quietened where it happened, is reported here,
  // in our own frames.
  if (const std::exception_ptr fault = TakeFloatFault()) {
    HandleException(fault);
  }
}

void TApplication::HandleException(std::exception_ptr failure) noexcept {
  rtl::ResetX87();
  try {
    if (OnException) {
      OnException(failure);
      return;
    }
    ShowErrorBox(rtl::ErrorBoxText(Utf8ToWide(rtl::MessageOf(failure))));
  } catch (...) {
    // Nothing is left to report with.
  }
}

}  // namespace gui
