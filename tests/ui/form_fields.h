// A main form's components by name, and its six entry fields in reading
// order (X1 Z1 F1 X2 Z2 F2) as the tests fill and read them: the texts a user
// entered, owned (calc's FieldTexts only views them).
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ui/main.h"

using EnteredTexts = std::array<std::wstring, 6>;

// Every component of a main form, by the name the design file gives it.
inline std::vector<std::pair<std::string_view, gui::Control*>> ComponentsOf(
    ui::TMainForm& form) {
  return {
      {"GroupBox1", &form.GroupBox1}, {"GroupBox2", &form.GroupBox2},
      {"Label1", &form.Label1},       {"Label2", &form.Label2},
      {"Label3", &form.Label3},       {"Label4", &form.Label4},
      {"Label5", &form.Label5},       {"Label6", &form.Label6},
      {"EditX1", &form.EditX1},       {"EditZ1", &form.EditZ1},
      {"EditF1", &form.EditF1},       {"EditX2", &form.EditX2},
      {"EditZ2", &form.EditZ2},       {"EditF2", &form.EditF2},
      {"CalcButton", &form.CalcButton}, {"ResultLabel", &form.ResultLabel},
  };
}

inline std::array<gui::TEdit*, 6> Edits(ui::TMainForm& form) {
  return {&form.EditX1, &form.EditZ1, &form.EditF1,
          &form.EditX2, &form.EditZ2, &form.EditF2};
}

inline void SetFields(ui::TMainForm& form, const EnteredTexts& texts) {
  for (std::size_t i = 0; i < texts.size(); ++i) {
    Edits(form)[i]->SetText(texts[i]);
  }
}

inline EnteredTexts Fields(ui::TMainForm& form) {
  EnteredTexts texts;
  for (std::size_t i = 0; i < texts.size(); ++i) texts[i] = Edits(form)[i]->Text();
  return texts;
}

// The typical sightings, and the point they give.
inline const EnteredTexts kTypicalFields = {L"10", L"20", L"30",
                                            L"40", L"50", L"60"};
inline constexpr std::wstring_view kTypicalPoint = L"x: -31 z: 91";
