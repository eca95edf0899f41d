// The user's regional settings that the program follows: where the decimal
// separator comes from.
#pragma once

namespace gui {

struct RegionalSettings {
  wchar_t decimal_separator = L'.';
};

// The settings as ReadRegionalSettings last found them.
extern RegionalSettings regional_settings;

// Reads the user's current regional settings into regional_settings: the
// locale's decimal separator, or "." where the settings give none.
void ReadRegionalSettings();

// Where the Control Panel stores the user's own separator, under
// HKEY_CURRENT_USER; SetLocaleInfo writes it there too.
inline constexpr const wchar_t* kInternationalKey =
    L"Control Panel\\International";
inline constexpr const wchar_t* kDecimalSeparatorValue = L"sDecimal";

}  // namespace gui
