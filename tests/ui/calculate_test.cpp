// What a click on Calculate shows for each outcome that is no point, and
// the decimal separator it reads, followed when the settings change.
#include <windows.h>

#include <gtest/gtest.h>

#include <cwchar>

#include "platform/gui/regional_settings.h"
#include "platform/rtl/numeric_environment.h"
#include "tests/platform/gui/message_box_watcher.h"
#include "tests/ui/main_form_fixture.h"

namespace {

// Every outcome but a point shows a box and changes nothing. A refusal is
// the information box; an arithmetic failure escapes the click handler, and
// the window procedure hands it to the application's error report, which
// puts the x87 unit back into its start-up state. Either way the program
// goes on.
TEST_F(MainFormTest, EveryOutcomeButAPointShowsABoxAndChangesNothing) {
  const struct {
    EnteredTexts fields;
    const wchar_t* message;
    BoxIcon icon;
  } cases[] = {
      // fields                                          message                                         icon
      {{L"0", L"0", L"0",    L"0", L"0",     L"0"},      L"Пожалуйста, вводите углы отличные от нуля!",  BoxIcon::kNone},
      {{L"",  L"0", L"0",    L"0", L"0",     L"0"},      L"Введенные данные не являются числами!",       BoxIcon::kNone},
      {{L"1", L"2", L"45",   L"3", L"4",     L"45"},     L"Прямые совпадают!",                           BoxIcon::kNone},
      {{L"0", L"0", L"45",   L"0", L"1e300", L"46"},     L"Invalid floating point operation.",           BoxIcon::kStop},
      {{L"0", L"0", L"45",   L"0", L"1e308", L"45,001"}, L"Floating point overflow.",                    BoxIcon::kStop},
      {{L"0", L"0", L"6e20", L"0", L"1",     L"45"},     L"Invalid floating point operation.",           BoxIcon::kStop},
  };
  gui::regional_settings.decimal_separator = L',';
  for (const auto& c : cases) {
    for (const WPARAM key : {VK_RETURN, VK_ESCAPE}) {
      SCOPED_TRACE(testing::Message() << "\"" << c.message << "\", key " << key);
      SetFields(form, {L"0", L"0", L"-45", L"10", L"0", L"45"});
      ClickCalculate();
      ASSERT_EQ(form.ResultLabel.Text(), L"x: 5 z: 5");
      SetFields(form, c.fields);
      rtl::SetX87ControlWord(0x027F);  // anything but the program's own
      const auto box = ClickCalculateForBox(key);
      ASSERT_TRUE(box) << "no box";
      ExpectBox(*box, c.message, c.icon);
      EXPECT_TRUE(box->owner_disabled);
      if (c.icon == BoxIcon::kStop) {
        EXPECT_EQ(rtl::GetX87ControlWord(), rtl::kDefaultX87ControlWord);
      }
      EXPECT_EQ(form.ResultLabel.Text(), L"x: 5 z: 5");
      EXPECT_EQ(Fields(form), c.fields);

      SetFields(form, kTypicalFields);
      ClickCalculate();
      EXPECT_EQ(form.ResultLabel.Text(), kTypicalPoint);
    }
  }
}

// The user's own decimal separator where the Control Panel stores it, put
// back as it was (or removed, if it was not there) when this goes.
class StoredSeparator {
 public:
  StoredSeparator() {
    DWORD size = sizeof saved_;
    had_value_ = RegGetValueW(HKEY_CURRENT_USER, gui::kInternationalKey,
                              gui::kDecimalSeparatorValue, RRF_RT_REG_SZ,
                              nullptr, saved_, &size) == ERROR_SUCCESS;
  }
  ~StoredSeparator() {
    if (had_value_) {
      Write(saved_);
    } else {
      RegDeleteKeyValueW(HKEY_CURRENT_USER, gui::kInternationalKey,
                         gui::kDecimalSeparatorValue);
    }
  }
  static void Write(const wchar_t* separator) {
    RegSetKeyValueW(HKEY_CURRENT_USER, gui::kInternationalKey,
                    gui::kDecimalSeparatorValue, REG_SZ, separator,
                    static_cast<DWORD>((wcslen(separator) + 1) * sizeof(wchar_t)));
  }

 private:
  wchar_t saved_[8] = {};
  bool had_value_ = false;
};

TEST_F(MainFormTest, FollowsTheDecimalSeparatorWhenTheSettingsChange) {
  const StoredSeparator restore;
  SetFields(form, {L"0", L"0", L"-45", L"12,5", L"0", L"45"});
  const auto announce = [&](const wchar_t* separator) {
    StoredSeparator::Write(separator);
    SendMessageW(form.Handle(), WM_SETTINGCHANGE, 0,
                 reinterpret_cast<LPARAM>(L"intl"));
  };

  announce(L",");
  ClickCalculate();
  EXPECT_EQ(form.ResultLabel.Text(), L"x: 6 z: 6");  // 6.25

  announce(L".");
  const auto box = ClickCalculateForBox();
  ASSERT_TRUE(box);
  ExpectBox(*box, L"Введенные данные не являются числами!", BoxIcon::kNone);

  form.EditX2.SetText(L"12.5");
  form.ResultLabel.SetText(L"Результат:");
  ClickCalculate();
  EXPECT_EQ(form.ResultLabel.Text(), L"x: 6 z: 6");
}

}  // namespace
