// What the stand-in for the annotation service (annotation_stand_in.cpp)
// and torvanel-probe agree on: the window properties on which the stand-in
// leaves each mark it is asked for, for the probe to read from outside.
#pragma once

namespace annotation_stand_in {

// UI Automation's LiveSetting the window was marked with, plus one (a
// property's value 0 is no property); removed when the mark is cleared.
inline constexpr const wchar_t* kLiveSettingProperty =
    L"torvanel-test-live-setting";
// The COM apartment the marking thread was in (CoGetApartmentType's
// APTTYPE), plus one.
inline constexpr const wchar_t* kApartmentProperty =
    L"torvanel-test-apartment";

}  // namespace annotation_stand_in
