/*
 * Stores a label's text and font settings and works out the size they need. A changed setting
 * marks the layout dirty, and the layout then asks PreferredSize, which goes through Measure to
 * the installed measurer or, without one, to EstimateSize.
 */
#include "platform/ui/Text.h"

#include <cmath>

#include "platform/ui/RectTransform.h"

namespace lv {

namespace {
// One measurer shared by all labels, empty until SetMeasurer fills it; setting an empty function
// brings the estimate back.
Text::Measurer& CurrentMeasurer() {
    static Text::Measurer m;
    return m;
}

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), so "é", two bytes long,
// counts once.
size_t CodePoints(std::string_view s) {
    size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}
}  // namespace

void Text::SetText(std::string text) {
    if (text == _text) return;
    _text = std::move(text);
    GetRectTransform()->MarkLayoutDirty();
}

void Text::SetFontSize(float size) {
    _fontSize = size;
    GetRectTransform()->MarkLayoutDirty();
}

void Text::SetFontStyle(FontStyle style) {
    _style = style;
    GetRectTransform()->MarkLayoutDirty();
}

void Text::SetMeasurer(Measurer m) { CurrentMeasurer() = std::move(m); }

Vec2 Text::EstimateSize(const std::string& text, float fontSize, FontStyle style, float maxWidth) {
    const float advance = fontSize * (style == FontStyle::Bold || style == FontStyle::BoldItalic ? 0.55f : 0.5f);
    float width = 0;
    int lines = 0;
    size_t start = 0;
    while (true) {
        const size_t end = text.find('\n', start);
        const std::string_view line(text.data() + start, (end == std::string::npos ? text.size() : end) - start);
        const float w = static_cast<float>(CodePoints(line)) * advance;
        if (maxWidth > 0 && w > maxWidth) {
            // At size 14, 30 regular characters are 210 wide; with a limit of 100 that makes 3
            // lines, 100 wide and 50.4 high. Word boundaries are not considered.
            lines += static_cast<int>(std::ceil(w / maxWidth));
            width = maxWidth;
        } else {
            lines += 1;
            width = std::max(width, w);
        }
        // Tested after counting, so text ending in a line break gets one more, empty line.
        if (end == std::string::npos) break;
        start = end + 1;
    }
    if (text.empty()) lines = 1;
    return {width, static_cast<float>(lines) * fontSize * 1.2f};
}

Vec2 Text::Measure(const std::string& text, float fontSize, FontStyle style, float maxWidth) {
    return CurrentMeasurer() ? CurrentMeasurer()(text, fontSize, style, maxWidth)
                             : EstimateSize(text, fontSize, style, maxWidth);
}

Vec2 Text::PreferredTextSize(float maxWidth) const {
    Vec2 s = Measure(_text, _fontSize, _style, maxWidth);
    s.y *= lineSpacing;
    return s;
}

float Text::PreferredSize(Axis axis) const {
    if (axis == Axis::Horizontal) return PreferredTextSize(0).x;
    // The height depends on the width already set, so the layout must settle the width first.
    return PreferredTextSize(wrap ? GetRectTransform()->Size().x : 0).y;
}

}  // namespace lv
