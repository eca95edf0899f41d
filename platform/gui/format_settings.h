// The user's regional settings that the program follows.
#pragma once

namespace gui {

struct RegionalSettings {
  wchar_t DecimalSeparator = L'.';
};

// The settings as last read by GetFormatSettings.
extern RegionalSettings FormatSettings;

// Reads the user's current regional settings into FormatSettings: the
// locale's decimal separator, or "." where the settings give none.
void GetFormatSettings();

}  // namespace gui
