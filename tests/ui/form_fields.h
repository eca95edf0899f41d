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

// Every component of a main form, by the name its row in ui/main.cpp gives
// it, which is the name of its row in the layout file.
inline std::vector<std::pair<std::string_view, gui::Control*>> ComponentsOf(
    const ui::TMainForm& form) {
  std::vector<std::pair<std::string_view, gui::Control*>> components;
  for (const gui::LaidOutControl& component : form.Components()) {
    components.emplace_back(component.row->name, component.control);
  }
  return components;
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
