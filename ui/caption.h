// The main window's caption: what the user sees in its title bar, and how
// other programs (the tests' probe among them) find the window.
#pragma once

namespace ui {

inline constexpr const wchar_t* kMainFormCaption = L"Torvanel by Pellixo";

}  // namespace ui
