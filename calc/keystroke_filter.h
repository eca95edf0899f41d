// The rule every entry field applies to each character as it is typed.
#pragma once

namespace calc {

// Returns the typed character if it may enter a field, else the null
// character, which the field ignores. Only backspace, the comma, the minus
// sign and the digits pass: the comma is the one separator that can be typed
// (never the full stop), and "+", "e", spaces, Enter and the control
// characters of editing shortcuts (Ctrl+C, Ctrl+V, Ctrl+X) are swallowed.
// It looks at nothing but the character, so it lets "1-2" or ",," through;
// the number reader refuses those later. Ex: FilterKeystroke('7') == '7',
// FilterKeystroke('.') == '\0'.
template <class Char>
constexpr Char FilterKeystroke(Char key) noexcept {
  const bool passes = key == Char{8} || key == Char{','} || key == Char{'-'} ||
                      (key >= Char{'0'} && key <= Char{'9'});
  return passes ? key : Char{};
}

}  // namespace calc
