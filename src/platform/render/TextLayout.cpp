/*
 * Turns UTF-8 text into positioned glyph quads, or only into its size. LayoutText and MeasureText
 * both decode to code points and let a Layouter split them into spans, one per line, with widths
 * summed from the same scaled advances and kerning, so measuring and drawing agree on the breaks
 * at a given width. LayoutText then shortens spans for the ellipsis, places the block vertically
 * and walks the spans with a pen. Spans are indices into the code point vector, so they mean
 * nothing without it.
 */
#include "platform/render/TextLayout.h"

#include <algorithm>

namespace lv {

// A bad lead byte, a missing continuation byte or a value above U+10FFFF gives one U+FFFD and
// moves on by a single byte, so decoding resumes at the next possible lead. C3 A9 gives (3 << 6) |
// 0x29 = U+00E9; a lone E2 82 at the end gives two U+FFFD.
std::vector<uint32_t> DecodeUtf8(std::string_view s) {
    std::vector<uint32_t> out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        const auto b = static_cast<uint8_t>(s[i]);
        int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
        uint32_t cp = extra == 0 ? b : extra == 1 ? (b & 0x1Fu) : extra == 2 ? (b & 0x0Fu) : (b & 0x07u);
        bool ok = extra >= 0 && i + static_cast<size_t>(extra) < s.size();
        for (int k = 1; ok && k <= extra; ++k) {
            const auto c = static_cast<uint8_t>(s[i + static_cast<size_t>(k)]);
            if ((c & 0xC0) != 0x80) ok = false;
            else cp = (cp << 6) | (c & 0x3Fu);
        }
        if (ok && cp > 0x10FFFF) ok = false;
        if (!ok) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

namespace {

// Tabs are laid out as spaces (the font has no tab glyph).
std::vector<uint32_t> CodePoints(std::string_view utf8) {
    auto cps = DecodeUtf8(utf8);
    std::replace(cps.begin(), cps.end(), uint32_t{'\t'}, uint32_t{' '});
    return cps;
}

// Half-open range of code point indices; begin == end is an empty line, which still takes a line's
// height.
struct Span { size_t begin, end; };

// Holds references, so the font, style and code points must outlive it.
class Layouter {
public:
    Layouter(const FontAtlas& font, const TextStyle& style, const std::vector<uint32_t>& cps)
        : _font(font), _style(style), _cps(cps), _scale(std::max(style.fontSize, 0.f) / FontAtlas::kBakeSize) {}

    // The first glyph of a line has no kerning, so an advance depends on where its line begins and
    // sums cannot be carried over to another start.
    float Advance(size_t i, size_t lineBegin) const {
        float a = _font.Get(_style.face, _cps[i]).advance;
        if (i > lineBegin) a += _font.Kerning(_style.face, _cps[i - 1], _cps[i]);
        return a * _scale;
    }

    // Width without trailing spaces.
    float Width(Span s) const {
        float pen = 0, width = 0;
        for (size_t i = s.begin; i < s.end; ++i) {
            pen += Advance(i, s.begin);
            if (_cps[i] != ' ') width = pen;
        }
        return width;
    }

    std::vector<Span> Lines(float maxWidth) const {
        std::vector<Span> lines;
        size_t p = 0;
        // `<=` lets a trailing newline open one more, empty line: "a\n" gives {0,1} and {2,2}.
        // Empty text gives one empty line.
        while (p <= _cps.size()) {
            size_t paraEnd = p;
            while (paraEnd < _cps.size() && _cps[paraEnd] != '\n') ++paraEnd;
            size_t lineEnd = paraEnd;
            if (lineEnd > p && _cps[lineEnd - 1] == '\r') --lineEnd;  // "\r\n"
            BreakParagraph({p, lineEnd}, maxWidth, lines);
            if (paraEnd >= _cps.size()) break;
            p = paraEnd + 1;
        }
        return lines;
    }

private:
    void BreakParagraph(Span para, float maxWidth, std::vector<Span>& lines) const {
        const bool wrap = _style.wrap && maxWidth > 0;
        size_t start = para.begin;
        if (start == para.end) {
            lines.push_back(para);
            return;
        }
        while (start < para.end) {
            size_t end = start, lastSpace = SIZE_MAX;
            float pen = 0;
            bool broke = false;
            while (end < para.end) {
                const float next = pen + Advance(end, start);
                // `end > start` puts at least one glyph on a line however narrow the box, or the
                // loop would never advance. Spaces do not cause a break; they may hang over the
                // edge, since Width ignores them there.
                if (wrap && end > start && _cps[end] != ' ' && next > maxWidth + 1e-3f) {
                    broke = true;
                    break;
                }
                if (_cps[end] == ' ') lastSpace = end;
                pen = next;
                ++end;
            }
            size_t lineEnd = end, nextStart = end;
            // Breaks at the last space, else inside the word. With glyphs 10 wide and a width of
            // 50, "aaa bbb" overflows at index 5 and goes back to the space at 3: lines {0,3} and
            // {4,7}.
            if (broke && lastSpace != SIZE_MAX && lastSpace > start) {
                lineEnd = lastSpace;
                nextStart = lastSpace + 1;
            }
            lines.push_back({start, lineEnd});
            start = nextStart;
            // Spaces are dropped after a wrap only; those that open a paragraph stay as
            // indentation.
            if (broke)
                while (start < para.end && _cps[start] == ' ') ++start;
        }
    }

public:
    const FontAtlas& _font;
    const TextStyle& _style;
    const std::vector<uint32_t>& _cps;
    float _scale;
};

}  // namespace

TextLayoutResult LayoutText(const FontAtlas& font, std::string_view utf8, const Rect& box, const TextStyle& style) {
    TextLayoutResult out;
    const auto cps = CodePoints(utf8);
    Layouter lay(font, style, cps);
    auto spans = lay.Lines(box.width);
    const float s = lay._scale;
    const float lineHeight = font.LineHeight(style.face) * s * style.lineSpacing;

    // Cut to the lines that fit the height; a line that was cut, or the last one kept when
    // lines were dropped, is shortened to fit the width with "…" after it.
    constexpr uint32_t kEllipsis = 0x2026;
    const Glyph& ellipsisGlyph = font.Get(style.face, kEllipsis);
    std::vector<bool> dots(spans.size(), false);
    if (style.ellipsis && lineHeight > 0) {
        // Half a unit of tolerance keeps a line that misses by rounding: height 39.6 with lines of
        // 20 gives 40.1 / 20, so 2 lines. One line is kept even in a lower box.
        const size_t fit = std::max<size_t>(1, static_cast<size_t>((box.height + 0.5f) / lineHeight));
        if (spans.size() > fit) {
            spans.resize(fit);
            dots.assign(fit, false);
            dots[fit - 1] = true;
        }
        const float dotsWidth = ellipsisGlyph.advance * s;
        for (size_t l = 0; l < spans.size(); ++l) {
            Span& sp = spans[l];
            // The last kept line gets its dots even when it fits, because text after it was
            // dropped.
            if (!dots[l] && lay.Width(sp) <= box.width + 1e-3f) continue;
            dots[l] = true;
            while (sp.end > sp.begin && lay.Width(sp) + dotsWidth > box.width + 1e-3f) --sp.end;
            while (sp.end > sp.begin && cps[sp.end - 1] == ' ') --sp.end;
            out.truncated = true;
        }
    }
    out.height = lineHeight * static_cast<float>(spans.size());

    float top = box.yMax();
    // y grows upwards, so `top` is the block's upper edge: in a box from 0 to 100, text 40 high
    // starts at 70 for Middle and at 40 for Bottom.
    if (style.vertical == VAlign::Middle) top = box.y + box.height / 2 + out.height / 2;
    else if (style.vertical == VAlign::Bottom) top = box.y + out.height;

    for (size_t l = 0; l < spans.size(); ++l) {
        const Span sp = spans[l];
        TextLine line;
        line.width = lay.Width(sp) + (dots[l] ? ellipsisGlyph.advance * s : 0);
        line.baseline = top - font.Ascent(style.face) * s - lineHeight * static_cast<float>(l);
        line.x = box.x;
        if (style.horizontal == HAlign::Center) line.x = box.x + (box.width - line.width) / 2;
        else if (style.horizontal == HAlign::Right) line.x = box.xMax() - line.width;
        line.firstGlyph = out.glyphs.size();
        float pen = line.x;
        auto emit = [&](const Glyph& g) {
            // A space moves the pen without a quad, so glyphCount counts quads, not characters.
            if (g.visible)
                out.glyphs.push_back({Rect{pen + g.x0 * s, line.baseline + g.y0 * s, (g.x1 - g.x0) * s, (g.y1 - g.y0) * s},
                                      g.u0, g.v0, g.u1, g.v1});
            pen += g.advance * s;
        };
        for (size_t i = sp.begin; i < sp.end; ++i) {
            // Must match the kerning in Advance, or the drawn line would drift from the width it
            // was aligned by.
            if (i > sp.begin) pen += font.Kerning(style.face, cps[i - 1], cps[i]) * s;
            emit(font.Get(style.face, cps[i]));
        }
        if (dots[l]) emit(ellipsisGlyph);
        line.glyphCount = out.glyphs.size() - line.firstGlyph;
        out.width = std::max(out.width, line.width);
        out.lines.push_back(line);
    }
    return out;
}

// Takes no account of the ellipsis or a box height; empty text measures one line high.
Vec2 MeasureText(const FontAtlas& font, std::string_view utf8, const TextStyle& style, float wrapWidth) {
    const auto cps = CodePoints(utf8);
    Layouter lay(font, style, cps);
    const auto spans = lay.Lines(wrapWidth);
    float width = 0;
    for (const auto& sp : spans) width = std::max(width, lay.Width(sp));
    const float lineHeight = font.LineHeight(style.face) * lay._scale * style.lineSpacing;
    return {width, lineHeight * static_cast<float>(spans.size())};
}

}  // namespace lv
