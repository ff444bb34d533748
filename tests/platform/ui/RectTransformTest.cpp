/*
 * Checks where UI rectangles land on screen and world canvases, and that layout, drawing and
 * raycasting agree about them. Each test starts from the shared fixture's clean engine and
 * 1080x1920 screen, builds a small canvas tree and compares the result with numbers worked out by
 * hand. Rectangles are read straight after a setter, while an object's localPosition takes over
 * the result in Engine::Frame. Canvas coordinates start at the lower-left corner with y upwards,
 * so an anchor y of 1 is the top.
 */
#include "platform/ui/RectTransform.h"

#include "UiFixture.h"
#include "platform/ui/DrawList.h"
#include "platform/ui/EventSystem.h"
#include "platform/engine/Template.h"

using namespace lv;
using namespace lv::test;

using RectTransformTest = UiTest;

TEST_F(RectTransformTest, AnchorsPivotAndOffsetsGiveTheCanvasRect) {
    Canvas* canvas = ScreenCanvas();
    Object* panel = Ui::Create("Panel", canvas->GetObject());
    auto* prt = panel->GetComponent<RectTransform>();
    prt->SetAnchors({0, 0}, {1, 1});
    // Offsets are measured from the anchor corners, min from the lower left and max from the upper
    // right. An inset at the right or top is therefore negative: 1080 - 40 = 1040 and 1920 - 20 =
    // 1900.
    prt->SetOffsetMin({40, 100});
    prt->SetOffsetMax({-40, -20});  // panel: x 40..1040, y 100..1900
    ExpectRect(prt->CanvasRect(), {40, 100, 1000, 1800}, "panel");

    struct Case {
        const char* name;
        Vec2 anchorMin, anchorMax, pivot, pos, size;
        Rect expected;
    };
    // The size is the anchor span plus the size delta, and pos moves the pivot away from the
    // anchor point. Top-left corner: the anchor is at (40, 1900), so the pivot is at (50, 1890),
    // and with pivot y 1 the 60 units hang below it, down to 1830. Full stretch shrunk: 1000 - 20
    // = 980 wide, centred on 540 + 10, so it starts at 550 - 490 = 60.
    const Case cases[] = {
        {"centred fixed", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}, {440, 950, 200, 100}},
        {"top-left corner", {0, 1}, {0, 1}, {0, 1}, {10, -10}, {50, 60}, {50, 1830, 50, 60}},
        {"bottom-right pivot", {1, 0}, {1, 0}, {1, 0}, {-5, 5}, {100, 100}, {935, 105, 100, 100}},
        {"stretch width, inset", {0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {0, 0}, {-100, 80}, {90, 960, 900, 80}},
        {"full stretch shrunk", {0, 0}, {1, 1}, {0.5f, 0.5f}, {10, 0}, {-20, -800}, {60, 500, 980, 1000}},
        {"anchors 25%..75%", {0.25f, 0.25f}, {0.75f, 0.75f}, {0, 0}, {0, 0}, {0, 0}, {290, 550, 500, 900}},
    };
    for (const Case& c : cases) {
        Object* o = Ui::Create(c.name, panel);
        auto* rt = o->GetComponent<RectTransform>();
        rt->SetAnchors(c.anchorMin, c.anchorMax);
        rt->SetPivot(c.pivot);
        rt->SetAnchoredPosition(c.pos);
        rt->SetSizeDelta(c.size);
        ExpectRect(rt->CanvasRect(), c.expected, c.name);
    }
}

TEST_F(RectTransformTest, SettingOffsetsKeepsTheOtherEdgeAndSizeFollowsTheParent) {
    Canvas* canvas = ScreenCanvas();
    Object* o = Ui::Create("Bar", canvas->GetObject());
    auto* rt = o->GetComponent<RectTransform>();
    rt->SetAnchors({0, 0}, {1, 0});
    rt->SetPivot({0.5f, 0});
    rt->SetSizeDelta({0, 200});
    // Handing the current y back leaves the height alone. Only the left edge moves: the width goes
    // from 1080 to 1050 and the right offset stays 0.
    rt->SetOffsetMin({30, rt->OffsetMin().y});
    EXPECT_NEAR(rt->OffsetMax().x, 0, 1e-4);
    ExpectRect(rt->CanvasRect(), {30, 0, 1050, 200});
    rt->SetOffsetMax({-70, rt->OffsetMax().y});
    ExpectRect(rt->CanvasRect(), {30, 0, 980, 200});

    // The rectangle follows a change of the screen at once.
    Ui::SetScreenSize({540, 960});
    // The side offsets 30 and -70 are kept, so the 540 wide canvas leaves 540 - 100 = 440. Both y
    // anchors are 0, so the height does not depend on the screen and stays 200.
    ExpectRect(rt->CanvasRect(), {30, 0, 440, 200});

    rt->SetSizeWithCurrentAnchors(Axis::Horizontal, 300);
    EXPECT_NEAR(rt->Size().x, 300, 1e-4);
    // The size delta is what is added to the anchor span, so a bar narrower than its parent has a
    // negative one, here -240.
    EXPECT_NEAR(rt->SizeDelta().x, 300 - 540, 1e-4);
}

TEST_F(RectTransformTest, ScaleWithScreenSizeKeepsTheReferenceLayout) {
    Canvas* canvas = ScreenCanvas();
    canvas->SetScaleMode(ScaleMode::ScaleWithScreenSize);
    canvas->SetReferenceResolution({1080, 1920});
    Object* o = Ui::Create("Button", canvas->GetObject());
    auto* rt = o->GetComponent<RectTransform>();
    rt->SetAnchors({1, 1}, {1, 1});
    rt->SetPivot({1, 1});
    rt->SetSizeDelta({200, 100});

    struct Case { Vec2 screen; float match; float factor; Vec2 canvasSize; };
    // The factor comes from the ratios screen width / 1080 and screen height / 1920, weighted by
    // match, and the canvas size is the screen divided by it. In the last case the ratios are 2
    // and 0.5; their logarithms cancel out, giving 1, where a plain average would give 1.25.
    const Case cases[] = {
        {{540, 960}, 0, 0.5f, {1080, 1920}},
        {{1080, 1920}, 1, 1, {1080, 1920}},
        {{2160, 1920}, 0, 2, {1080, 960}},       // width decides
        {{2160, 1920}, 1, 1, {2160, 1920}},      // height decides
        {{2160, 960}, 0.5f, 1, {2160, 960}},     // log blend of 2 and 0.5
    };
    for (const Case& c : cases) {
        Ui::SetScreenSize(c.screen);
        canvas->SetMatchWidthOrHeight(c.match);
        EXPECT_NEAR(canvas->ScaleFactor(), c.factor, 1e-4) << c.screen.x << "x" << c.screen.y;
        EXPECT_NEAR(canvas->GetRectTransform()->Size().x, c.canvasSize.x, 1e-2);
        EXPECT_NEAR(canvas->GetRectTransform()->Size().y, c.canvasSize.y, 1e-2);
        // The top-right button sits in the top-right corner of the screen, in pixels.
        Vec3 corners[4];
        // Corner 0 is the lower left and corner 2 the upper right, which is also this button's
        // pivot. On the 540 wide screen the factor 0.5 turns 200 units into 100 pixels, so the
        // button runs from 440 to 540.
        rt->GetWorldCorners(corners);
        EXPECT_NEAR(corners[2].x, c.screen.x, 1e-2);
        EXPECT_NEAR(corners[2].y, c.screen.y, 1e-2);
        EXPECT_NEAR(corners[0].x, c.screen.x - 200 * c.factor, 1e-2);
    }
}

TEST_F(RectTransformTest, WorldCanvasCornersFollowTheObjectTransform) {
    Canvas* canvas = Ui::CreateCanvas("Panel", RenderMode::WorldSpace);
    Object* co = canvas->GetObject();
    canvas->GetRectTransform()->SetSizeDelta({1000, 500});
    co->localScale = {0.002f, 0.002f, 0.002f};  // 2 m x 1 m
    co->localPosition = {0, 1.5f, 3};
    co->localRotation = Quat::Euler(0, 90, 0);  // facing +x
    Object* child = Ui::Create("Child", co);
    auto* rt = child->GetComponent<RectTransform>();
    rt->SetAnchors({1, 1}, {1, 1});
    rt->SetPivot({1, 1});
    rt->SetSizeDelta({100, 50});
    child->localScale = {2, 2, 1};  // scaled about its pivot

    Vec3 c[4];
    canvas->GetRectTransform()->GetWorldCorners(c);
    // Local +x of the canvas is world -z after turning by 90° about y.
    EXPECT_NEAR(c[0].x, 0, 1e-4);
    // The canvas hangs around its centre at y 1.5, z 3. The lower-left corner is 1 m and 0.5 m
    // away from it, so y is 1.5 - 0.5 and z is 3 + 1, because local -x points to world +z.
    EXPECT_NEAR(c[0].y, 1.0f, 1e-4);
    EXPECT_NEAR(c[0].z, 4.0f, 1e-4);
    EXPECT_NEAR(c[2].y, 2.0f, 1e-4);
    EXPECT_NEAR(c[2].z, 2.0f, 1e-4);

    rt->GetWorldCorners(c);
    EXPECT_NEAR(c[2].z, 2.0f, 1e-4);        // the pivot corner stays in the panel's corner
    EXPECT_NEAR(c[0].z, 2.0f + 0.4f, 1e-4); // 100 units x 2 x 0.002
    EXPECT_NEAR(c[0].y, 2.0f - 0.2f, 1e-4);
    // In canvas units the child's own scale counts but the canvas's 0.002 does not: 100x50 becomes
    // 200x100, reaching back from the corner (1000, 500) to (800, 400).
    ExpectRect(rt->CanvasRect(), {800, 400, 200, 100});
}

TEST_F(RectTransformTest, LayoutPassCopiesPivotPositionsIntoTheTransformOnlyWhenDirty) {
    Canvas* canvas = ScreenCanvas();
    Object* o = Ui::Create("Box", canvas->GetObject());
    auto* rt = o->GetComponent<RectTransform>();
    rt->SetAnchoredPosition({10, 20});
    Engine::Frame();
    EXPECT_FALSE(canvas->IsLayoutDirty());
    // The local position is relative to the canvas's centre, so it equals the anchored position
    // here, and the world position adds 540 and 960.
    EXPECT_NEAR(o->localPosition.x, 10, 1e-4);
    EXPECT_NEAR(o->localPosition.y, 20, 1e-4);
    // Screen pixels through the ordinary transform.
    EXPECT_NEAR(o->Position().x, 540 + 10, 1e-3);
    EXPECT_NEAR(o->Position().y, 960 + 20, 1e-3);

    rt->SetAnchoredPosition({-30, 0});
    // The setter only marks the canvas; the transform takes the new position in the next frame's
    // layout pass.
    EXPECT_TRUE(canvas->IsLayoutDirty());
    Engine::Frame();
    EXPECT_NEAR(o->localPosition.x, -30, 1e-4);
}

TEST_F(RectTransformTest, DrawListTransformsMatchTheRectanglesAndTheRaycast) {
    Canvas* canvas = ScreenCanvas();
    Object* panel = Ui::Create("Panel", canvas->GetObject());
    panel->GetComponent<RectTransform>()->SetSizeDelta({600, 400});
    panel->localScale = {0.5f, 2, 1};
    // The leaf's pivot is its lower-left corner, so the quarter turn swings its 200 unit width
    // upwards and its 100 unit height to the left.
    Image* leaf = Box(panel, "Leaf", {100, 50, 200, 100});
    leaf->GetObject()->localRotation = Quat::Euler(0, 0, 90);  // turned a quarter about its pivot
    leaf->GetObject()->localPosition.z = 5;

    std::vector<DrawItem> items;
    CollectDrawList(canvas, items);
    // The panel has no graphic of its own, so the leaf is the one item drawn.
    ASSERT_EQ(items.size(), 1u);
    Vec2 expected[4];
    leaf->GetRectTransform()->GetCanvasCorners(expected);
    const Rect r = items[0].rect;
    const Vec2 got[4] = {items[0].transform.Apply({r.xMin(), r.yMin()}), items[0].transform.Apply({r.xMin(), r.yMax()}),
                         items[0].transform.Apply({r.xMax(), r.yMax()}), items[0].transform.Apply({r.xMax(), r.yMin()})};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(got[i].x, expected[i].x, 1e-3) << i;
        EXPECT_NEAR(got[i].y, expected[i].y, 1e-3) << i;
    }
    // Panel lower-left in canvas units: (540 - 150, 960 - 400); the leaf's pivot is 50 x 100 up from it.
    EXPECT_NEAR(expected[0].x, 390 + 50, 1e-3);
    EXPECT_NEAR(expected[0].y, 560 + 100, 1e-3);
    // The turned leaf reaches to the left of its pivot, where the raycast finds it.
    EXPECT_NEAR(expected[2].x, 440 - 100 * 0.5f, 1e-3);
    // The leaf covers x 390 to 440 and y 660 to 1060: its height of 100 is halved by the panel's x
    // scale and its width of 200 doubled by the y scale. So 430 hits and 460 misses, with only the
    // graphicless panel there.
    auto hit = EventSystem::Raycast(Vec2{430, 900});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object, leaf->GetObject());
    EXPECT_FALSE(EventSystem::Raycast(Vec2{460, 900}));
}

TEST_F(RectTransformTest, RectanglesAreRightWhileATemplateIsStillBeingBuilt) {
    Canvas* canvas = nullptr;
    Object* panel = nullptr;
    {
        BuildScope scope;  // components start only when the scope closes
        canvas = Ui::CreateCanvas("Canvas");
        panel = Ui::Create("Panel", canvas->GetObject());
        auto* rt = panel->GetComponent<RectTransform>();
        rt->Stretch();
        // Size and root canvas must come from the parent chain alone here, since no component has
        // started yet.
        EXPECT_NEAR(rt->Size().y, 1920, 1e-3);  // the canvas already covers the screen
        EXPECT_EQ(rt->RootCanvas(), canvas);
    }
    EXPECT_NEAR(panel->GetComponent<RectTransform>()->Size().y, 1920, 1e-3);
    EXPECT_TRUE(Ui::IsVisible(panel));
}
