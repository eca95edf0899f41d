#include "platform/application.h"

#include <windows.h>

#include <commctrl.h>

#include "platform/float_faults.h"
#include "platform/format_settings.h"
#include "platform/numeric_environment.h"
#include "platform/unicode.h"

namespace platform {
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

std::wstring MessageOf(std::exception_ptr failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const std::exception& exception) {
    return Utf8ToWide(exception.what());
  } catch (...) {
    return L"Unknown failure";
  }
}

}  // namespace

TApplication Application;

std::wstring TitleFromExecutablePath(std::wstring_view path) {
  std::wstring_view name = path.substr(path.find_last_of(L'\\') + 1);
  name = name.substr(0, name.find(L'.'));
  std::wstring title(name);
  if (title.size() > 1) {
    CharLowerBuffW(title.data() + 1, static_cast<DWORD>(title.size() - 1));
  }
  return title;
}

void TApplication::Initialize() {
  ResetFpu();
  CatchFloatFaults();
  GetFormatSettings();
  title_ = TitleFromExecutablePath(ExecutablePath());
  // Makes the common controls of the manifest's version the ones that the
  // forms' controls are built on.
  const INITCOMMONCONTROLSEX classes{sizeof classes, ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&classes);
}

void TApplication::AddForm(std::unique_ptr<TForm> form) {
  if (!main_form_) main_form_ = form.get();
  forms_.push_back(std::move(form));
}

void TApplication::Run() {
  if (!main_form_) return;
  main_form_->Show();
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) Dispatch(message);
}

void TApplication::ProcessMessages() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      // Left for the loop that waits for it.
      PostQuitMessage(static_cast<int>(message.wParam));
      return;
    }
    Dispatch(message);
  }
}

void TApplication::Dispatch(MSG& message) {
  // The dialog manager gives our forms Tab, Shift+Tab and Enter on a
  // focused button.
  const HWND form = GetAncestor(message.hwnd, GA_ROOT);
  if (!form || !TControl::FromHandle(form) ||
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
  ResetFpu();
  try {
    ShowException(MessageOf(failure));
  } catch (...) {
    // Nothing is left to report with.
  }
}

void TApplication::ShowException(std::wstring message) const {
  if (!message.empty() && message.back() > L'.') message += L'.';
  MessageBoxW(main_form_ ? main_form_->Handle() : nullptr, message.c_str(),
              title_.c_str(), MB_OK | MB_ICONSTOP);
}

void TApplication::SettingChange() { GetFormatSettings(); }

}  // namespace platform
