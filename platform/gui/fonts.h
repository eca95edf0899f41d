// Fonts as a form's layout states them at 96 dpi, made for the dpi and the
// text they draw.
#pragma once

#include <windows.h>

#include <memory>
#include <string_view>
#include <type_traits>

namespace gui {

// A font as a layout states it at 96 dpi; a negative height is the
// character height in pixels. Default character set, window-text colour, no
// style.
struct FontLayout96 {
  std::wstring_view name;
  int height_96;
};

struct FontDeleter {
  void operator()(HFONT font) const { DeleteObject(font); }
};
using UniqueFont = std::unique_ptr<std::remove_pointer_t<HFONT>, FontDeleter>;

// The font of `layout` at `dpi` for drawing `text`, in the layout's face
// where that face has exactly the layout's height, scaled, and a glyph of its
// own for every character of `text`; otherwise in the face's scalable
// counterpart ("MS Sans Serif": "Microsoft Sans Serif"). A bitmap face comes
// in a few sizes only, and GDI draws a character that a font lacks with a
// glyph of another font, so asking is no proof of getting.
// Ex: {"MS Sans Serif", -11} at 96 dpi for "X" stays in MS Sans Serif; at
// 120 dpi (asking -14, where the bitmaps have 13 or 16) it is Microsoft Sans
// Serif, and so at 96 dpi for Cyrillic where the bitmaps are Western.
UniqueFont CreateScaledFont(const FontLayout96& layout, UINT dpi,
                            std::wstring_view text);

// As CreateScaledFont, but where `text` on one line would be wider than
// `max_width` pixels, the largest smaller size of the layout's scalable face
// that draws it within them (at least one pixel high), as a calculator's
// display shrinks a long number rather than cut it. Never throws.
// Ex: {"MS Sans Serif", -19} at 96 dpi with a 48-character result and 266
// pixels is Microsoft Sans Serif at about -10.
UniqueFont CreateFittedFont(const FontLayout96& layout, UINT dpi,
                            std::wstring_view text, int max_width);

// The extent of `text` on one line in `font`, as a static control draws it.
SIZE TextExtent(HFONT font, std::wstring_view text);

}  // namespace gui
