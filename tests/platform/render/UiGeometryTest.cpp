// How the UI's quads become draws: overlapping quads keep the canvas's order, the others are
// grouped by program and texture, and each quad gets the shader it needs.
#include "platform/render/UiGeometry.h"

#include <gtest/gtest.h>

#include "platform/render/Font.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFixture.h"

using namespace lv;
using namespace lv::test;

namespace {

class UiGeometryTest : public UiTest {
protected:
    static void SetUpTestSuite() {
        if (!FontAtlas::Shared()) GTEST_SKIP() << "Roboto is not installed";
    }
    static Image* Solid(Object* parent, const std::string& name, Rect r, Color c) {
        Image* i = Box(parent, name, r);
        i->color = c;
        return i;
    }
    static Text* Label(Object* parent, Rect r, const std::string& s) {
        auto* t = Place(parent, "Label", r)->AddComponent<Text>();
        t->SetText(s);
        t->SetFontSize(40);
        return t;
    }
    // The draw that holds the first quad of this colour.
    static int DrawOf(const UiGeometry& g, Color c) {
        const auto& v = g.Vertices();
        for (size_t q = 0; q < v.size() / 4; ++q)
            if (v[q * 4].r == c.r && v[q * 4].g == c.g && v[q * 4].b == c.b)
                for (size_t d = 0; d < g.Draws().size(); ++d)
                    if (q >= g.Draws()[d].firstQuad && q < g.Draws()[d].firstQuad + g.Draws()[d].quadCount)
                        return static_cast<int>(d);
        return -1;
    }
};

const Color kRed{1, 0, 0}, kBlue{0, 0, 1}, kGreen{0, 1, 0}, kWhite{1, 1, 1};

}  // namespace

TEST_F(UiGeometryTest, CardsSideBySideShareDrawsAndOverlapsKeepTheirOrder) {
    Canvas* canvas = ScreenCanvas();
    // Two cards apart, each a face with a caption over it.
    Object* a = Solid(canvas->GetObject(), "A", {0, 0, 400, 300}, kRed)->GetObject();
    Label(a, {0, 0, 400, 100}, "Dawn")->color = kWhite;
    Object* b = Solid(canvas->GetObject(), "B", {500, 0, 400, 300}, kBlue)->GetObject();
    Label(b, {0, 0, 400, 100}, "Dusk")->color = kWhite;
    UiGeometry g;
    g.AddCanvas(canvas, FontAtlas::Shared());
    // Both faces in one draw, both captions in the next.
    ASSERT_EQ(g.Draws().size(), 2u);
    EXPECT_EQ(DrawOf(g, kRed), 0);
    EXPECT_EQ(DrawOf(g, kBlue), 0);
    EXPECT_TRUE(g.Draws()[1].glyphs);

    // A plain quad over the first caption is drawn after it, the other face still before.
    Solid(canvas->GetObject(), "Cover", {10, 10, 100, 80}, kGreen);
    g.Clear();
    g.AddCanvas(canvas, FontAtlas::Shared());
    ASSERT_EQ(g.Draws().size(), 3u);
    EXPECT_EQ(DrawOf(g, kGreen), 2);
    EXPECT_EQ(DrawOf(g, kBlue), 0);
}

TEST_F(UiGeometryTest, EachQuadGetsTheLeastProgramItNeeds) {
    using namespace ui_program;
    Canvas* canvas = ScreenCanvas();
    Object* card = Place(canvas->GetObject(), "Card", {0, 0, 400, 300});
    card->AddComponent<RectMask>()->cornerRadius = 24;
    Image* face = card->AddComponent<Image>();
    face->color = kRed;
    face->cornerRadius = 24;
    face->shadowSize = 16;
    Solid(card, "Picture", {0, 0, 400, 300}, kBlue);       // reaches the rounded corners
    Solid(card, "Badge", {150, 100, 100, 100}, kGreen);    // in the middle
    Solid(canvas->GetObject(), "Far", {600, 0, 100, 100}, kWhite);
    UiGeometry g;
    g.AddCanvas(canvas, FontAtlas::Shared());
    auto programOf = [&](Color c) { return g.Draws()[static_cast<size_t>(DrawOf(g, c))].program; };
    EXPECT_EQ(programOf(kRed), kShape) << "the face: its shape and shadow, not clipped by its own mask";
    EXPECT_EQ(programOf(kBlue), kRoundClip) << "the picture: the rounded clip, no texture";
    EXPECT_EQ(programOf(kGreen), 0) << "away from the corners: nothing";
    EXPECT_EQ(programOf(kWhite), 0);
    // The face's quad reaches out to the shadow's end.
    const auto& v = g.Vertices()[static_cast<size_t>(g.Draws()[static_cast<size_t>(DrawOf(g, kRed))].firstQuad) * 4];
    EXPECT_LT(v.x, 0);
    EXPECT_LT(v.y, -16);

    // A quad that the clip hides entirely is dropped.
    Solid(card, "Outside", {500, 0, 50, 50}, Color(0.5f, 0.5f, 0.5f));
    g.Clear();
    g.AddCanvas(canvas, FontAtlas::Shared());
    EXPECT_EQ(DrawOf(g, Color(0.5f, 0.5f, 0.5f)), -1);
}

TEST_F(UiGeometryTest, ARoundedLinearFillDrawsThePartItKeepsOfTheWholeShape) {
    Canvas* canvas = ScreenCanvas();
    Image* bar = Solid(canvas->GetObject(), "Progress", {100, 0, 400, 80}, kRed);
    bar->cornerRadius = 20;
    bar->shadowSize = 10;  // a part of a fill casts none
    bar->type = ImageType::Filled;
    bar->fillMethod = FillMethod::Horizontal;
    UiGeometry g;
    struct Case {
        float fill;
        FillOrigin origin;
        float x0, x1, l0, l1;  // canvas x and element-local u of the quad's ends
    };
    const Case cases[] = {
        {0.25f, FillOrigin::Bottom, 100, 200, 0, 0.25f},  // from the left
        {0.25f, FillOrigin::Right, 400, 500, 0.75f, 1},   // from the right
        {1, FillOrigin::Bottom, 100, 500, 0, 1},
    };
    for (const Case& c : cases) {
        bar->SetFillAmount(c.fill);
        bar->fillOrigin = c.origin;
        g.Clear();
        g.AddCanvas(canvas, FontAtlas::Shared());
        ASSERT_EQ(g.QuadCount(), 1u) << c.fill;
        const auto& v = g.Vertices();
        EXPECT_EQ(g.Draws()[0].program, ui_program::kShape) << "rounded like the whole bar";
        EXPECT_FLOAT_EQ(v[0].x, c.x0);
        EXPECT_FLOAT_EQ(v[2].x, c.x1);
        EXPECT_FLOAT_EQ(v[0].y, 0) << "no shadow below";
        EXPECT_FLOAT_EQ(v[0].lu, c.l0);
        EXPECT_FLOAT_EQ(v[2].lu, c.l1);
        EXPECT_FLOAT_EQ(v[0].w, 400) << "the shape is the whole bar's";
    }
    bar->SetFillAmount(0);
    g.Clear();
    g.AddCanvas(canvas, FontAtlas::Shared());
    EXPECT_EQ(g.QuadCount(), 0u) << "nothing of an empty fill";
}
