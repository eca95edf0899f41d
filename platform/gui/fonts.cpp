#include "platform/gui/fonts.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include "platform/gui/dpi.h"

namespace gui {
namespace {

// Bitmap faces, and the scalable face that Windows (from 2000 on) has for
// each: the same layout and widths at 8 points, outlines for every size, and
// the Cyrillic and Western letters in one font.
struct ScalableCounterpart {
  std::wstring_view bitmap;
  std::wstring_view scalable;
};
constexpr ScalableCounterpart kScalableCounterparts[] = {
    {L"MS Sans Serif", L"Microsoft Sans Serif"},
};

UniqueFont CreateFontNamed(std::wstring_view name, int height) {
  LOGFONTW font{};
  font.lfHeight = height;
  font.lfWeight = FW_NORMAL;
  font.lfCharSet = DEFAULT_CHARSET;
  font.lfOutPrecision = OUT_DEFAULT_PRECIS;
  font.lfClipPrecision = CLIP_DEFAULT_PRECIS;
  font.lfQuality = DEFAULT_QUALITY;
  font.lfPitchAndFamily = DEFAULT_PITCH;
  name.copy(font.lfFaceName, LF_FACESIZE - 1);
  return UniqueFont(CreateFontIndirectW(&font));
}

// The height `font` is drawn at, measured as `height` asks for it: the
// character height for a negative one, the cell for a positive one.
int HeightDrawn(HFONT font, int height) {
  const HDC dc = GetDC(nullptr);
  const HGDIOBJ previous = SelectObject(dc, font);
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  SelectObject(dc, previous);
  ReleaseDC(nullptr, dc);
  return height < 0 ? metrics.tmHeight - metrics.tmInternalLeading
                    : metrics.tmHeight;
}

// Whether `font` has a glyph of its own for every character of `text`.
bool HasEveryGlyph(HFONT font, std::wstring_view text) {
  if (text.empty()) return true;
  const HDC dc = GetDC(nullptr);
  const HGDIOBJ previous = SelectObject(dc, font);
  std::vector<WORD> glyphs(text.size());
  const bool indexed =
      GetGlyphIndicesW(dc, text.data(), static_cast<int>(text.size()),
                       glyphs.data(), GGI_MARK_NONEXISTING_GLYPHS) != GDI_ERROR;
  SelectObject(dc, previous);
  ReleaseDC(nullptr, dc);
  return indexed && std::ranges::find(glyphs, WORD{0xFFFF}) == glyphs.end();
}

// The scalable face of `name`: its counterpart where it is a bitmap face.
std::wstring_view ScalableFace(std::wstring_view name) {
  const auto counterpart = std::ranges::find(kScalableCounterparts, name,
                                             &ScalableCounterpart::bitmap);
  return counterpart == std::end(kScalableCounterparts) ? name
                                                        : counterpart->scalable;
}

}  // namespace

UniqueFont CreateScaledFont(const FontLayout96& layout, UINT dpi,
                            std::wstring_view text) {
  const int height = ScaleFrom96(layout.height_96, dpi);
  UniqueFont font = CreateFontNamed(layout.name, height);
  if (ScalableFace(layout.name) == layout.name ||
      (HeightDrawn(font.get(), height) == std::abs(height) &&
       HasEveryGlyph(font.get(), text))) {
    return font;
  }
  return CreateFontNamed(ScalableFace(layout.name), height);
}

UniqueFont CreateFittedFont(const FontLayout96& layout, UINT dpi,
                            std::wstring_view text, int max_width) {
  UniqueFont font = CreateScaledFont(layout, dpi, text);
  const int height = ScaleFrom96(layout.height_96, dpi);
  const int sign = height < 0 ? -1 : 1;
  // Smaller sizes in the scalable face alone, which has them all: a bitmap
  // face jumps from size to size, and GDI would stand another face in for
  // the sizes between. From the size in the layout down, a pixel at a time: the
  // first that fits is the largest, and the width of a line does not always
  // shrink in step with its height, so halving could step over it.
  for (int size = std::abs(height) - 1;
       size >= 1 && TextExtent(font.get(), text).cx > max_width; --size) {
    font = CreateFontNamed(ScalableFace(layout.name), sign * size);
  }
  return font;
}

SIZE TextExtent(HFONT font, std::wstring_view text) {
  // The screen's DC measures as a control's own would, and is there before
  // the control is.
  const std::wstring line(text);
  const HDC dc = GetDC(nullptr);
  const HGDIOBJ previous = SelectObject(dc, font);
  RECT extent{};
  DrawTextW(dc, line.c_str(), static_cast<int>(line.size()), &extent,
            DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
  SelectObject(dc, previous);
  ReleaseDC(nullptr, dc);
  return {extent.right, extent.bottom};
}

}  // namespace gui
