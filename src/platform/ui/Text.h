#pragma once
// A text label. The renderer draws it; the layout asks it for its preferred size through
// a measurer that the renderer may replace with real font metrics.
#include <functional>
#include <string>

#include "platform/ui/Graphic.h"
#include "platform/ui/Layout.h"

namespace lv {

enum class FontStyle { Regular, Bold, Italic, BoldItalic };
enum class TextAnchor {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight
};

class Text : public Graphic, public ILayoutElement {
public:
    const std::string& GetText() const { return _text; }
    void SetText(std::string text);
    float FontSize() const { return _fontSize; }
    void SetFontSize(float size);
    FontStyle GetFontStyle() const { return _style; }
    void SetFontStyle(FontStyle style);
    TextAnchor alignment = TextAnchor::UpperLeft;
    // Wrap at the rectangle's width (else one line per line break).
    bool wrap = true;
    float lineSpacing = 1;
    // Lines that do not fit the rectangle (its height; its width too when not wrapping) are
    // cut and the last one shown ends in "…" (titles of any length in a fixed box).
    bool ellipsis = false;

    // Size the text wants; with `maxWidth` > 0 it wraps at that width.
    Vec2 PreferredTextSize(float maxWidth = 0) const;
    // Layout: width unwrapped; height wrapped at the current width.
    float PreferredSize(Axis axis) const override;

    // (text, font size, style, max width or 0) → size. Default: an estimate from the
    // character count (half an em per character, 1.2 em per line).
    using Measurer = std::function<Vec2(const std::string&, float, FontStyle, float)>;
    static void SetMeasurer(Measurer m);
    static Vec2 EstimateSize(const std::string& text, float fontSize, FontStyle style, float maxWidth);
    // Any text's size with the measurer in use (line spacing 1).
    static Vec2 Measure(const std::string& text, float fontSize, FontStyle style, float maxWidth = 0);


private:
    std::string _text;
    float _fontSize = 14;
    FontStyle _style = FontStyle::Regular;
};

}  // namespace lv
