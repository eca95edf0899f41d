#include "platform/gui/regional_settings.h"

#include <windows.h>

#include <iterator>

namespace gui {
namespace {

// The user's choice as the Control Panel stores it. Read first because it is
// current at once: Wine's locale functions keep the value they read at
// start-up, while a running program must follow a change.
bool ReadUserOverride(wchar_t (&value)[8]) {
  DWORD size = sizeof value;
  return RegGetValueW(HKEY_CURRENT_USER, kInternationalKey,
                      kDecimalSeparatorValue, RRF_RT_REG_SZ, nullptr, value,
                      &size) == ERROR_SUCCESS &&
         value[0] != L'\0';
}

bool ReadLocale(wchar_t (&value)[8]) {
  return GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, value,
                         static_cast<int>(std::size(value))) > 0 &&
         value[0] != L'\0';
}

}  // namespace

RegionalSettings regional_settings;

void ReadRegionalSettings() {
  // A locale may give up to three characters; the first is the separator.
  wchar_t separator[8] = {};
  regional_settings.decimal_separator =
      ReadUserOverride(separator) || ReadLocale(separator) ? separator[0]
                                                           : L'.';
}

}  // namespace gui
