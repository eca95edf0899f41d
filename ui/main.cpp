#include "ui/main.h"

#include <string>

#include "calc/calculate.h"
#include "calc/keystroke_filter.h"
#include "platform/dialogs.h"
#include "platform/format_settings.h"
#include "platform/unicode.h"

TMainForm* MainForm = nullptr;

namespace {

using platform::kNoTabStop;
using Layout = platform::TFormLayout<TMainForm>;
using Row = platform::TComponentRow<TMainForm>;
using F = TMainForm;

constexpr platform::TFontDesign kResultFont{L"MS Sans Serif", -19};

// clang-format off
const Row kComponents[] = {
  // component       parent         left top width height  caption               tab         event               names        font
  {&F::GroupBox1,    nullptr,       {8,   8,  169, 105},   L"Первое око края",   0},
  {&F::EditX1,       &F::GroupBox1, {32,  24, 121, 21},    L"0",                 0,          &F::EditX1KeyPress},
  {&F::Label1,       &F::GroupBox1, {16,  32, 7,   13},    L"X",                 kNoTabStop, {},                 &F::EditX1},
  {&F::EditZ1,       &F::GroupBox1, {32,  48, 121, 21},    L"0",                 1,          &F::EditX1KeyPress},
  {&F::Label2,       &F::GroupBox1, {16,  56, 7,   13},    L"Z",                 kNoTabStop, {},                 &F::EditZ1},
  {&F::Label3,       &F::GroupBox1, {16,  80, 6,   13},    L"F",                 kNoTabStop, {},                 &F::EditF1},
  {&F::EditF1,       &F::GroupBox1, {32,  72, 121, 21},    L"0",                 2,          &F::EditX1KeyPress},
  {&F::GroupBox2,    nullptr,       {184, 8,  169, 105},   L"Второе око края",   1},
  {&F::Label4,       &F::GroupBox2, {16,  32, 7,   13},    L"X",                 kNoTabStop, {},                 &F::EditX2},
  {&F::Label5,       &F::GroupBox2, {16,  56, 7,   13},    L"Z",                 kNoTabStop, {},                 &F::EditZ2},
  {&F::Label6,       &F::GroupBox2, {16,  80, 6,   13},    L"F",                 kNoTabStop, {},                 &F::EditF2},
  {&F::EditX2,       &F::GroupBox2, {32,  24, 121, 21},    L"0",                 0,          &F::EditX1KeyPress},
  {&F::EditZ2,       &F::GroupBox2, {32,  48, 121, 21},    L"0",                 1,          &F::EditX1KeyPress},
  {&F::EditF2,       &F::GroupBox2, {32,  72, 121, 21},    L"0",                 2,          &F::EditX1KeyPress},
  {&F::CalcButton,   nullptr,       {8,   120, 75,  25},   L"Посчитать",         2,          &F::CalcButtonClick},
  {&F::ResultLabel,  nullptr,       {96,  120, 98,  24},   L"Результат:",        kNoTabStop, {},                 nullptr,     &kResultFont},
};
// clang-format on

const Layout kLayout{
    .caption = L"Torvanel by Pellixo",
    .client_size = {362, 155},
    .font = {L"MS Sans Serif", -11},
    .components = kComponents,
};

}  // namespace

TMainForm::TMainForm() : TForm(L"TMainForm") { LoadLayout(kLayout); }

void TMainForm::EditX1KeyPress(platform::TObject* /*Sender*/, wchar_t& Key) {
  Key = calc::FilterKeystroke(Key);
}

void TMainForm::CalcButtonClick(platform::TObject* /*Sender*/) {
  const std::wstring texts[] = {EditX1.Text(), EditZ1.Text(), EditF1.Text(),
                                EditX2.Text(), EditZ2.Text(), EditF2.Text()};
  const calc::FieldTexts<wchar_t> fields{texts[0], texts[1], texts[2],
                                         texts[3], texts[4], texts[5]};
  const calc::Outcome outcome =
      calc::Calculate(fields, platform::FormatSettings.DecimalSeparator);
  const std::wstring text = platform::Utf8ToWide(outcome.text);
  if (outcome.kind == calc::Outcome::Kind::kPoint) {
    ResultLabel.SetText(text);
  } else {
    platform::ShowMessage(text);
  }
}
