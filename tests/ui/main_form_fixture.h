// What the main window's tests in process share: the program's own main
// form and a new form made for one test, each control found by its name in
// the layout file, and what a test reads back from a window.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/gui/regional_settings.h"
#include "tests/platform/gui/message_box_watcher.h"
#include "tests/ui/form_fields.h"
#include "ui/main.h"

// The font a window was given, as WM_GETFONT names it.
inline LOGFONTW FontGivenTo(HWND window) {
  LOGFONTW font{};
  GetObjectW(reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0)),
             sizeof font, &font);
  return font;
}

// The size of a control's own text in its font, on one line.
inline SIZE OwnTextSize(const gui::Control& control) {
  const std::wstring text = control.Text();
  const HDC dc = GetDC(control.Handle());
  const HGDIOBJ previous = SelectObject(dc, control.Font());
  SIZE extent{};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()),
                        &extent);
  SelectObject(dc, previous);
  ReleaseDC(control.Handle(), dc);
  return extent;
}

// The component of `form` that the layout file names `name`.
inline gui::Control& ControlNamed(const ui::TMainForm& form,
                                  std::string_view name) {
  for (const auto& [control_name, control] : ComponentsOf(form)) {
    if (control_name == name) return *control;
  }
  throw std::out_of_range("the form has no component " + std::string(name));
}

// The window of the component `name`, or of the form itself for "Form".
inline HWND WindowNamed(const ui::TMainForm& form, std::string_view name) {
  return name == "Form" ? form.Handle() : ControlNamed(form, name).Handle();
}

class MainFormTest : public testing::Test {
 protected:
  ui::TMainForm& form = *ui::MainForm;

  // Clicks Calculate as the mouse does: through the button's window and the
  // form's window procedure. No box may open; one that does fails the test,
  // named, and is closed, so that the test goes on instead of hanging.
  void ClickCalculate() {
    if (const auto box = ClickCalculateForBox()) {
      ADD_FAILURE() << "a box opened: \"" << box->caption << "\", \""
                    << box->text << "\"";
    }
  }

  // Clicks Calculate and returns the box it opens, once `key` has closed it.
  std::optional<SeenBox> ClickCalculateForBox(WPARAM key = VK_RETURN) {
    return WatchForMessageBox(
        [&] { SendMessageW(form.CalcButton.Handle(), BM_CLICK, 0, 0); }, key);
  }

  void SetUp() override {
    SetFields(form, {L"0", L"0", L"0", L"0", L"0", L"0"});
  }
  // A test may set the separator; the next one starts from the user's.
  void TearDown() override { gui::regional_settings = saved_settings_; }

 private:
  const gui::RegionalSettings saved_settings_ = gui::regional_settings;
};

// A length of the layout file at `dpi`: to the nearest pixel, halves away
// from zero.
inline int Scaled(int pixels_96, int dpi) {
  return static_cast<int>(std::lround(pixels_96 * dpi / 96.0));
}

// A form as it is right after it was created.
class NewFormTest : public testing::Test {
 protected:
  ui::TMainForm form;

  // Where the system suggests the form go when it reports a new dpi.
  static constexpr RECT kSuggestedPlace{100, 50, 660, 320};

  // Tells the form, as the system does, that it now lies on a screen of
  // `dpi`.
  void ReportDpi(int dpi) {
    SendMessageW(form.Handle(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi),
                 reinterpret_cast<LPARAM>(&kSuggestedPlace));
  }

  gui::Control& ControlNamed(std::string_view name) {
    return ::ControlNamed(form, name);
  }
  HWND WindowNamed(std::string_view name) { return ::WindowNamed(form, name); }
};
