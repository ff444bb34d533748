/*
 * Checks text layout, text measuring and UTF-8 decoding. The layout tests build a TextStyle, hand
 * it with a box to LayoutText, and compare the returned lines, glyph quads and totals with that
 * box or with MeasureText, not with stored pixel positions. They share one font atlas, and the
 * fixture asks for a skip when there is none. The decoding test stands outside the fixture and
 * needs no font.
 */
#include "platform/render/TextLayout.h"

#include <gtest/gtest.h>

#include <string>

using namespace lv;

namespace {

class TextLayoutTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Font() dereferences the shared atlas without a check, so the null case has to be caught
        // here, before a test body runs.
        if (!FontAtlas::Shared()) GTEST_SKIP() << "Roboto is not installed";
    }
    static const FontAtlas& Font() { return *FontAtlas::Shared(); }
    static TextStyle Style(float size, HAlign h = HAlign::Left, VAlign v = VAlign::Top) {
        TextStyle s;
        s.fontSize = size;
        s.horizontal = h;
        s.vertical = v;
        return s;
    }
    // Bounding box of every glyph quad.
    static Rect Ink(const TextLayoutResult& r) {
        // The limits start inverted so that the first quad replaces all four. With no glyphs they
        // stay that way and the size comes out as -2e9, so callers pass text that draws something.
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        for (const auto& g : r.glyphs) {
            x0 = std::min(x0, g.rect.xMin());
            y0 = std::min(y0, g.rect.yMin());
            x1 = std::max(x1, g.rect.xMax());
            y1 = std::max(y1, g.rect.yMax());
        }
        return {x0, y0, x1 - x0, y1 - y0};
    }
};

}  // namespace

TEST_F(TextLayoutTest, AlignsEachLineInsideTheRectangle) {
    const Rect box{100, 50, 400, 200};
    struct Case { HAlign h; VAlign v; };
    const Case cases[] = {{HAlign::Left, VAlign::Top}, {HAlign::Center, VAlign::Middle}, {HAlign::Right, VAlign::Bottom}};
    for (const Case& c : cases) {
        const auto r = LayoutText(Font(), "Hello", box, Style(30, c.h, c.v));
        ASSERT_EQ(r.lines.size(), 1u);
        const TextLine& line = r.lines[0];
        ASSERT_GT(line.width, 30.f);
        const float left = line.x - box.x, right = box.xMax() - (line.x + line.width);
        const Rect ink = Ink(r);
        const float top = box.yMax() - ink.yMax(), bottom = ink.yMin() - box.y;
        const auto what = ::testing::Message() << "h " << int(c.h) << " v " << int(c.v);
        switch (c.h) {
            case HAlign::Left: EXPECT_NEAR(left, 0, 1e-3) << what; break;
            case HAlign::Center: EXPECT_NEAR(left, right, 1e-3) << what; break;
            case HAlign::Right: EXPECT_NEAR(right, 0, 1e-3) << what; break;
        }
        EXPECT_GE(top, 0) << what;
        EXPECT_GE(bottom, 0) << what;
        // "Hello" has no descenders, so its ink can sit further from the bottom of its line than
        // from the top. The limits of 10, 15 and 8 leave room for that.
        if (c.v == VAlign::Top) EXPECT_LT(top, 10) << what;
        if (c.v == VAlign::Bottom) EXPECT_LT(bottom, 15) << what;
        if (c.v == VAlign::Middle) EXPECT_NEAR(top, bottom, 8) << what;
    }
}

TEST_F(TextLayoutTest, WrapsAtTheWidthAndKeepsExplicitBreaks) {
    const std::string sentence = "Take a deep breath and let the music carry you far away";
    const Rect narrow{0, 0, 160, 1000};
    const auto wrapped = LayoutText(Font(), sentence, narrow, Style(24));
    EXPECT_GE(wrapped.lines.size(), 3u);
    for (const auto& line : wrapped.lines) EXPECT_LE(line.width, narrow.width + 1e-3);
    const Rect ink = Ink(wrapped);
    EXPECT_GE(ink.xMin(), narrow.xMin() - 2);  // side bearings may overhang a little
    EXPECT_LE(ink.xMax(), narrow.xMax() + 2);
    // Nothing is lost: every visible character is drawn once.
    size_t visible = 0;
    // The sentence is ASCII, so a byte is a character: 12 words give 44 letters, and the 11 spaces
    // make no quad.
    for (char ch : sentence) visible += ch != ' ';
    EXPECT_EQ(wrapped.glyphs.size(), visible);

    TextStyle oneLine = Style(24);
    oneLine.wrap = false;
    EXPECT_EQ(LayoutText(Font(), sentence, narrow, oneLine).lines.size(), 1u);
    // Four lines come out: "one", "two", an empty one and "four". With wrapping off and a wide
    // box, only the newlines can split the text.
    const auto breaks = LayoutText(Font(), "one\ntwo\r\n\nfour", Rect{0, 0, 1000, 1000}, oneLine);
    ASSERT_EQ(breaks.lines.size(), 4u);
    EXPECT_EQ(breaks.lines[2].glyphCount, 0u);
    EXPECT_EQ(breaks.lines[1].glyphCount, 3u);  // the '\r' of "\r\n" is not drawn
    // Later lines have smaller baselines. The total is divided by 4 because the empty line takes a
    // full line's height too.
    EXPECT_NEAR(breaks.lines[0].baseline - breaks.lines[1].baseline, breaks.height / 4, 1e-3);
}

TEST_F(TextLayoutTest, BreaksAWordLongerThanTheLine) {
    // The word has no space to break at, so it must be split between letters; a line with no
    // glyphs would mean a break that placed nothing.
    const auto r = LayoutText(Font(), "Supercalifragilisticexpialidocious", Rect{0, 0, 120, 500}, Style(30));
    EXPECT_GE(r.lines.size(), 2u);
    for (const auto& line : r.lines) {
        EXPECT_LE(line.width, 120 + 1e-3);
        EXPECT_GT(line.glyphCount, 0u);
    }
}

TEST_F(TextLayoutTest, SizeAndBoldChangeTheMeasure) {
    const Vec2 small = MeasureText(Font(), "Relaxation", Style(20));
    const Vec2 large = MeasureText(Font(), "Relaxation", Style(40));
    // The allowance is 2% of the small width: if that is 80, the large one may be 158.4 to 161.6.
    EXPECT_NEAR(large.x, small.x * 2, small.x * 0.02);
    EXPECT_NEAR(large.y, small.y * 2, 1e-3);
    TextStyle bold = Style(20);
    bold.face = FontFace::Bold;
    EXPECT_GT(MeasureText(Font(), "Relaxation", bold).x, small.x);
    // The measure is what the layout takes.
    const auto laid = LayoutText(Font(), "Relaxation\nand calm", Rect{0, 0, 1000, 1000}, Style(20));
    const Vec2 measured = MeasureText(Font(), "Relaxation\nand calm", Style(20));
    EXPECT_NEAR(measured.x, laid.width, 1e-3);
    EXPECT_NEAR(measured.y, laid.height, 1e-3);
    EXPECT_EQ(MeasureText(Font(), "", Style(20)).x, 0);
}

TEST_F(TextLayoutTest, EllipsisCutsWhatDoesNotFitTheBox) {
    const std::string title = "Dawn Over the Lake at the End of a Long Summer";
    TextStyle one = Style(20);
    one.wrap = false;
    one.ellipsis = true;
    const Rect narrow{0, 0, 150, 30};
    TextLayoutResult r = LayoutText(Font(), title, narrow, one);
    EXPECT_TRUE(r.truncated);
    ASSERT_EQ(r.lines.size(), 1u);
    EXPECT_LE(r.width, narrow.width + 0.01f);
    EXPECT_LE(Ink(r).xMax(), narrow.xMax() + 0.5f);
    // It ends in the ellipsis glyph.
    const Glyph& dots = Font().Get(FontFace::Regular, 0x2026);
    EXPECT_FLOAT_EQ(r.glyphs.back().u0, dots.u0);

    // Wrapping: as many lines as the height holds, the last one cut.
    TextStyle wrapped = Style(20);
    wrapped.ellipsis = true;
    const float line = MeasureText(Font(), "A", wrapped).y;
    // Two lines and 2 units to spare: a third line cannot fit, so the cut has to fall in the
    // second.
    const Rect twoLines{0, 0, 150, line * 2 + 2};
    r = LayoutText(Font(), title, twoLines, wrapped);
    EXPECT_TRUE(r.truncated);
    EXPECT_EQ(r.lines.size(), 2u);
    EXPECT_LE(r.height, twoLines.height);
    EXPECT_FLOAT_EQ(r.glyphs.back().u0, dots.u0);

    // What fits is left alone; without the flag nothing is cut.
    r = LayoutText(Font(), "Dawn", narrow, one);
    EXPECT_FALSE(r.truncated);
    EXPECT_EQ(r.glyphs.size(), 4u);
    one.ellipsis = false;
    r = LayoutText(Font(), title, narrow, one);
    EXPECT_FALSE(r.truncated);
    EXPECT_GT(r.width, narrow.width);
}

TEST(Utf8, DecodesAndReplacesMalformedBytes) {
    // 0xC3 0xA9 gives (3 << 6) | 0x29 = 0xE9. In the bad continuation case 0xE2 is replaced alone,
    // '(' is then read as itself, and the stray 0xA1 gets its own replacement.
    const std::pair<std::string, std::vector<uint32_t>> cases[] = {
        {"ab", {'a', 'b'}},
        {"caf\xC3\xA9", {'c', 'a', 'f', 0xE9}},
        {"\xE2\x80\x99", {0x2019}},
        {"\xF0\x9F\x98\x80", {0x1F600}},
        {"x\xC3", {'x', 0xFFFD}},          // cut short
        {"\xE2\x28\xA1", {0xFFFD, '(', 0xFFFD}},  // bad continuation
        {"\xFF", {0xFFFD}},
    };
    for (const auto& [text, cps] : cases) EXPECT_EQ(DecodeUtf8(text), cps) << text;
}
