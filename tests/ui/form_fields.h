// The six entry fields of a main form, in reading order (X1 Z1 F1 X2 Z2 F2),
// as the tests fill and read them: the texts a user entered, owned (calc's
// FieldTexts only views them).
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "ui/main.h"

using EnteredTexts = std::array<std::wstring, 6>;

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
