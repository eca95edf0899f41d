/*
 * Builds the main window from a constant layout table and answers its events. The table ties each
 * component's name to a member of the form, its parent, its bounds and its handlers, and the
 * constructor loads it. Key presses in the six entry fields pass through one shared filter. A
 * click on the button gathers the six texts, runs the calculation and sends the resulting text
 * either to the result line or to a message box.
 */
#include "ui/main.h"

#include <string>
#include <string_view>

#include "calc/calculate.h"
#include "calc/keystroke_filter.h"
#include "platform/gui/message_boxes.h"
#include "platform/gui/regional_settings.h"
#include "platform/gui/unicode.h"
#include "ui/caption.h"

namespace ui {

// Starts null; wWinMain passes it to Application.CreateForm, so nothing may use it before then.
TMainForm* MainForm = nullptr;

namespace {

using F = TMainForm;

constexpr std::wstring_view kFace = L"MS Sans Serif";
// Negative heights follow the Windows convention of measuring the characters without internal
// leading. At 96 DPI, 8 points give 8 * 96 / 72 = 10.67, rounded to 11.
constexpr gui::FontLayout96 kFormFont{.name = kFace, .height_96 = -11};
// 14 points by the same sum: 14 * 96 / 72 = 18.67, rounded to 19.
constexpr gui::FontLayout96 kResultFont{.name = kFace, .height_96 = -19};

// clang-format off
const gui::ComponentLayout kComponents[] = {
  {.name = "GroupBox1",   .control = &F::GroupBox1,  .bounds_96 = {8,   8,   169, 105}, .caption = L"Первое око края", .tab_order = 0},
  {.name = "EditX1",      .control = &F::EditX1,     .parent = &F::GroupBox1, .bounds_96 = {32, 24, 121, 21}, .caption = L"0", .tab_order = 0, .on_key_press = &F::EditX1KeyPress},
  {.name = "Label1",      .control = &F::Label1,     .parent = &F::GroupBox1, .bounds_96 = {16, 32, 7,   13}, .caption = L"X", .focus_control = &F::EditX1},
  {.name = "EditZ1",      .control = &F::EditZ1,     .parent = &F::GroupBox1, .bounds_96 = {32, 48, 121, 21}, .caption = L"0", .tab_order = 1, .on_key_press = &F::EditX1KeyPress},
  {.name = "Label2",      .control = &F::Label2,     .parent = &F::GroupBox1, .bounds_96 = {16, 56, 7,   13}, .caption = L"Z", .focus_control = &F::EditZ1},
  {.name = "Label3",      .control = &F::Label3,     .parent = &F::GroupBox1, .bounds_96 = {16, 80, 6,   13}, .caption = L"F", .focus_control = &F::EditF1},
  {.name = "EditF1",      .control = &F::EditF1,     .parent = &F::GroupBox1, .bounds_96 = {32, 72, 121, 21}, .caption = L"0", .tab_order = 2, .on_key_press = &F::EditX1KeyPress},
  {.name = "GroupBox2",   .control = &F::GroupBox2,  .bounds_96 = {184, 8,   169, 105}, .caption = L"Второе око края", .tab_order = 1},
  {.name = "Label4",      .control = &F::Label4,     .parent = &F::GroupBox2, .bounds_96 = {16, 32, 7,   13}, .caption = L"X", .focus_control = &F::EditX2},
  {.name = "Label5",      .control = &F::Label5,     .parent = &F::GroupBox2, .bounds_96 = {16, 56, 7,   13}, .caption = L"Z", .focus_control = &F::EditZ2},
  {.name = "Label6",      .control = &F::Label6,     .parent = &F::GroupBox2, .bounds_96 = {16, 80, 6,   13}, .caption = L"F", .focus_control = &F::EditF2},
  {.name = "EditX2",      .control = &F::EditX2,     .parent = &F::GroupBox2, .bounds_96 = {32, 24, 121, 21}, .caption = L"0", .tab_order = 0, .on_key_press = &F::EditX1KeyPress},
  {.name = "EditZ2",      .control = &F::EditZ2,     .parent = &F::GroupBox2, .bounds_96 = {32, 48, 121, 21}, .caption = L"0", .tab_order = 1, .on_key_press = &F::EditX1KeyPress},
  {.name = "EditF2",      .control = &F::EditF2,     .parent = &F::GroupBox2, .bounds_96 = {32, 72, 121, 21}, .caption = L"0", .tab_order = 2, .on_key_press = &F::EditX1KeyPress},
  {.name = "CalcButton",  .control = &F::CalcButton, .bounds_96 = {8,   120, 75,  25},  .caption = L"Посчитать", .tab_order = 2, .on_click = &F::CalcButtonClick},
  {.name = "ResultLabel", .control = &F::ResultLabel, .bounds_96 = {96,  120, 98,  24},  .caption = L"Результат:", .font = &kResultFont, .shrinks_to_fit = true, .live_setting = gui::LiveSetting::kPolite, .copy_item = L"Копировать"},
};
// clang-format on

const gui::FormLayout kLayout{
    .caption = kMainFormCaption,
    .client_size_96 = {362, 155},
    .font = kFormFont,
    .components = kComponents,
};

}  // namespace

// The component members are already constructed when this body runs, so the layout can reach them
// through the table's member pointers.
TMainForm::TMainForm() : TForm(L"TMainForm") { LoadLayout(kLayout); }

void TMainForm::EditX1KeyPress(gui::Component* /*Sender*/, wchar_t& Key) {
  // Key is a reference, so this assignment is what hands the filtered character back to the
  // caller.
  Key = calc::FilterKeystroke(Key);
}

void TMainForm::CalcButtonClick(gui::Component* /*Sender*/) {
  // Calculate takes the texts by position: X, Z, F of the first group, then of the second. The
  // named array also keeps the strings alive until the handler ends.
  const std::wstring texts[] = {EditX1.Text(), EditZ1.Text(), EditF1.Text(),
                                EditX2.Text(), EditZ2.Text(), EditF2.Text()};
  const calc::FieldTexts<wchar_t> fields{texts[0], texts[1], texts[2],
                                         texts[3], texts[4], texts[5]};
  // The separator is read afresh at each click. An exception from here leaves the handler before
  // the result line is touched.
  const calc::Outcome outcome =
      calc::Calculate(fields, gui::regional_settings.decimal_separator);
  const std::wstring text = gui::Utf8ToWide(outcome.text);
  if (outcome.kind == calc::Outcome::Kind::kPoint) {
    ResultLabel.SetText(text);
  } else {
    // The result line is not cleared, so an earlier point stays on display after a refusal.
    gui::ShowMessage(text);
  }
}

}  // namespace ui
