// What the stand-in for the annotation service (annotation_stand_in.cpp)
// and torvanel-probe agree on: the class the probe registers it as, and the
// window properties on which the stand-in leaves each mark it is asked for,
// for the probe to read from outside.
#pragma once

#include <windows.h>

namespace annotation_stand_in {

// The stand-in's own class, which the probe makes the annotation service's
// class be treated as (its TreatAs key): COM then creates the stand-in
// wherever a program asks for the service.
inline constexpr const wchar_t* kClassId =
    L"{912b0fd4-edd7-40a2-ac9c-25e227bd859f}";
inline constexpr CLSID kClass{0x912b0fd4,
                              0xedd7,
                              0x40a2,
                              {0xac, 0x9c, 0x25, 0xe2, 0x27, 0xbd, 0x85, 0x9f}};

// UI Automation's LiveSetting the window was marked with, plus one (a
// property's value 0 is no property); removed when the mark is cleared.
inline constexpr const wchar_t* kLiveSettingProperty =
    L"torvanel-test-live-setting";
// The COM apartment the marking thread was in (CoGetApartmentType's
// APTTYPE), plus one.
inline constexpr const wchar_t* kApartmentProperty =
    L"torvanel-test-apartment";

}  // namespace annotation_stand_in
