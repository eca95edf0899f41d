// Live regions: controls whose every change screen readers read out
// wherever the focus is, as browsers do for a page's status line. A change
// of static text away from the focus is otherwise not read as a rule.
#pragma once

#include <windows.h>

namespace gui {

// How a screen reader reads out a live region's change: kPolite once it has
// finished what it is saying. The numbers are UI Automation's LiveSetting.
enum class LiveSetting : LONG { kOff = 0, kPolite = 1 };

// Marks `window` as a live region for UI Automation (its LiveSetting
// property), through the system's annotation service, and takes the mark
// off again before the window goes. The first mark makes the calling thread
// a single-threaded COM apartment, unless it is one of some kind already.
// Neither ever fails the caller: where there is no service (oleacc missing,
// the thread in an apartment where it cannot be made) or it does not know
// the property (Windows 7), the window is left as it was and the program
// goes on.
void MarkLiveRegion(HWND window, LiveSetting setting) noexcept;
void UnmarkLiveRegion(HWND window) noexcept;

// Tells screen readers that the live region `window` has changed, so that
// they read its new text. Where Windows predates live regions (Windows 7)
// nobody listens for the event and nothing happens.
void AnnounceLiveRegionChange(HWND window) noexcept;

// A control's new text as its row's live setting says (nothing for kOff):
// the window is marked when it first speaks, not when it is made, since the
// annotation service would cost the window's start a COM apartment and a
// megabyte and nothing listens for the mark before the region changes; then
// the change is announced. The windows marked are kept here, so that
// ForgetLiveRegion, as a window goes, takes the mark off where one was made.
void SpeakAsLiveRegion(HWND window, LiveSetting setting);
void ForgetLiveRegion(HWND window) noexcept;

}  // namespace gui
