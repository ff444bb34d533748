#pragma once
// Places the glyphs of a text inside a rectangle: font size, bold, horizontal and vertical
// alignment, word wrapping at the rectangle's width and explicit line breaks. Units are
// the canvas's layout units, y up (as lv::Rect).
#include <string_view>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/render/Font.h"

namespace lv {

enum class HAlign : uint8_t { Left, Center, Right };
enum class VAlign : uint8_t { Top, Middle, Bottom };

struct TextStyle {
    float fontSize = 14;  // layout units per line of the font's em box
    FontFace face = FontFace::Regular;
    HAlign horizontal = HAlign::Left;
    VAlign vertical = VAlign::Top;
    bool wrap = true;          // break lines at the rectangle's width
    float lineSpacing = 1.f;   // multiple of the font's line height
    bool ellipsis = false;     // cut lines that do not fit the box; the last shown ends in "…"
};

struct GlyphQuad {
    Rect rect;                   // in layout units
    float u0, v0, u1, v1;        // atlas coordinates, v0 at the top edge
};

struct TextLine {
    size_t firstGlyph = 0, glyphCount = 0;
    float x = 0, baseline = 0, width = 0;
};

struct TextLayoutResult {
    std::vector<GlyphQuad> glyphs;
    std::vector<TextLine> lines;
    float width = 0;   // widest line
    float height = 0;  // lines × line height
    bool truncated = false;  // the ellipsis cut something
};

TextLayoutResult LayoutText(const FontAtlas& font, std::string_view utf8, const Rect& box, const TextStyle& style);
// Size the text takes: unbounded width when `wrapWidth` <= 0.
Vec2 MeasureText(const FontAtlas& font, std::string_view utf8, const TextStyle& style, float wrapWidth = 0);
// Code points of UTF-8 text; malformed bytes become U+FFFD.
std::vector<uint32_t> DecodeUtf8(std::string_view utf8);

}  // namespace lv
