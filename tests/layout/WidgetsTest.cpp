// The widget set: what each control shows and how it answers the pointer.
#include "layout/Widgets.h"

#include <algorithm>
#include <functional>
#include <vector>

#include "LookFixture.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/DrawList.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

using namespace lv;
using namespace lv::widgets;

namespace {

// Tests start from a freshly reset engine with the demo brand in its phone form on a 1080x1920
// screen, so expected positions can be worked out by hand. UseBrand resets the engine, so a test
// that calls it again has to create its widgets after that call.
class WidgetsTest : public test::LookFixture {
protected:
    void SetUp() override { UseBrand("demo", false); }
    // A screen canvas of 1080x1920 units holding the widget at [x, y, w, h].
    template <class T>
    T* OnScreen(T* widget, Rect r) {
        // With both anchors at {0, 0} the offsets are plain screen coordinates: {100, 800, 800,
        // 80} spans (100, 800) to (900, 880). Layout is forced so that RectOf can be used straight
        // away.
        Place(widget, {0, 0}, {0, 0}, {r.x, r.y, r.x + r.width, r.y + r.height});
        Ui::ForceLayout();
        return widget;
    }
    static Object* Screen() { return Ui::CreateCanvas("Screen")->GetObject(); }
    // Screen-space canvases: world units are pixels.
    static Rect RectOf(Object* o) {
        Vec3 c[4];
        Ui::RectOf(o)->GetWorldCorners(c);
        // Corners 0 and 2 are opposite ones, taken as the minimum and the maximum.
        return {c[0].x, c[0].y, c[2].x - c[0].x, c[2].y - c[0].y};
    }
};

// The alpha of the state tint alone, without the graphic's colour or fades. -1 means the object is
// not in the draw list, so a test that expects 0 also proves that it is still there.
float Tint(Object* o) {
    Canvas* canvas = Ui::RectOf(o)->RootCanvas();
    std::vector<DrawItem> items;
    CollectDrawList(canvas, items);
    for (const DrawItem& it : items)
        if (it.graphic->GetObject() == o) return it.tint.a;
    return -1;
}

// What a control draws: each graphic below it with the colour it takes on screen (its colour,
// its control's state tint, the fades above it).
std::vector<Color> Drawn(Object* control) {
    // The result keeps draw-list order. Tests compare two such lists index by index, which only
    // makes sense for controls built alike, hence their size checks first.
    std::vector<DrawItem> items;
    CollectDrawList(Ui::RectOf(control)->RootCanvas(), items);
    std::vector<Color> out;
    for (const DrawItem& it : items) {
        Object* o = it.graphic->GetObject();
        if (o != control && !o->IsChildOf(control)) continue;
        Color c = it.graphic->color * it.tint;
        c.a *= it.groupAlpha;
        out.push_back(c);
    }
    return out;
}

float Strongest(const std::vector<Color>& drawn) {
    float a = 0;
    for (const Color& c : drawn) a = std::max(a, c.a);
    return a;
}

}  // namespace

// Each case builds two controls with the same factory and switches one off, so the enabled twin is
// the reference and no theme colour has to be written down here.
TEST_F(WidgetsTest, ASwitchedOffControlLooksOffWhateverAFingerDoesOnIt) {
    struct Case {
        const char* what;
        std::function<Selectable*(Object*, const std::string&)> make;
    };
    const Case cases[] = {
        {"filled button", [](Object* p, const std::string& n) { return MakeButton(p, n, "Sync", Icon::Sync); }},
        {"outlined button",
         [](Object* p, const std::string& n) { return MakeButton(p, n, "Cancel", Icon::Close, Kind::Outlined); }},
        {"ghost button", [](Object* p, const std::string& n) { return MakeButton(p, n, "Back", Icon::Back, Kind::Ghost); }},
        {"icon button", [](Object* p, const std::string& n) { return IconButton(p, n, Icon::Forward30, Kind::Filled); }},
        {"switch", [](Object* p, const std::string& n) { return Switch(p, n, "Loop"); }},
        {"slider", [](Object* p, const std::string& n) { return MakeSlider(p, n); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts each case on a reset engine, so no widget or pointer of the previous case takes
        // part.
        UseBrand("demo", false);
        Object* screen = Screen();
        Selectable* on = OnScreen(c.make(screen, "On"), {100, 1200, 600, 136});
        Selectable* off = OnScreen(c.make(screen, "Off"), {100, 600, 600, 136});
        off->interactable = false;
        int clicks = 0;
        // Only buttons are counted. For the slider the count stays 0 whatever happens, and its
        // evidence is the colour comparison below.
        if (auto* b = dynamic_cast<Button*>(off)) b->onClick.AddListener([&] { ++clicks; });
        // A switch that took the press would flip.
        auto* toggle = dynamic_cast<Toggle*>(off);
        const bool onBefore = toggle && toggle->IsOn();
        Frames(2);
        const std::vector<Color> enabled = Drawn(on->GetObject()), disabled = Drawn(off->GetObject());
        ASSERT_EQ(enabled.size(), disabled.size());
        // Everything it draws (face, ring, caption, icon, knob) is faded well below the
        // enabled control's.
        EXPECT_LE(Strongest(disabled), 0.5f * Strongest(enabled));
        // Checked per graphic as well, since the strongest alone can hide a miss: with enabled
        // alphas of 1 and 0.4, disabled ones of 0.5 and 0.4 pass the test above but fail here.
        for (size_t i = 0; i < enabled.size(); ++i) EXPECT_LE(disabled[i].a, enabled[i].a * 0.5f + 1e-4f) << i;

        // A finger comes down on it and stays: nothing lights up, nothing is pressed.
        PointerState finger;
        finger.isTouch = true;
        finger.pressed = true;
        finger.position = RectOf(off->GetObject()).center();
        EventSystem::SetPointer(0, finger);
        // Twelve frames of 1/72 s hold the finger down for a sixth of a second, so a blend that
        // starts late shows up too, not just an instant change.
        Frames(12);
        const std::vector<Color> touched = Drawn(off->GetObject());
        ASSERT_EQ(touched.size(), disabled.size());
        for (size_t i = 0; i < touched.size(); ++i) {
            EXPECT_NEAR(touched[i].r, disabled[i].r, 1e-4f) << i;
            EXPECT_NEAR(touched[i].g, disabled[i].g, 1e-4f) << i;
            EXPECT_NEAR(touched[i].b, disabled[i].b, 1e-4f) << i;
            EXPECT_NEAR(touched[i].a, disabled[i].a, 1e-4f) << i;
        }
        // The release happens on the same spot, completing what would be a click; only after it do
        // the click count and the toggle state prove anything.
        finger.pressed = false;
        EventSystem::SetPointer(0, finger);
        Frames(2);
        EXPECT_EQ(clicks, 0);
        if (toggle) EXPECT_EQ(toggle->IsOn(), onBefore);
        // Switched on again, it looks like the other one at once.
        off->interactable = true;
        // The pointer goes away before the comparison, since `on` was recorded with nothing over
        // it and a hover tint would spoil the match.
        EventSystem::RemovePointer(0);
        // The comparison comes 20 frames later, about 0.28 s, so a blend back to the enabled look
        // has that long to finish.
        Frames(20);
        const std::vector<Color> back = Drawn(off->GetObject());
        ASSERT_EQ(back.size(), enabled.size());
        for (size_t i = 0; i < back.size(); ++i) EXPECT_NEAR(back[i].a, enabled[i].a, 1e-4f) << i;
    }
}

// Edges are compared with each other rather than with theme sizes, so the test holds for other
// track heights and knob sizes.
TEST_F(WidgetsTest, SliderFillsUpToItsKnobAndFollowsAPress) {
    Slider* slider = OnScreen(MakeSlider(Screen(), "Volume"), {100, 800, 800, 80});
    slider->SetValue(0.5f);
    Ui::ForceLayout();
    const Rect track = RectOf(slider->GetObject()->Find("Track"));
    const Rect fill = RectOf(slider->fillRect->GetObject());
    const Rect knob = RectOf(slider->handleRect->GetObject());
    EXPECT_NEAR(fill.xMin(), track.xMin(), 0.5f) << "the fill starts at the track's end";
    EXPECT_NEAR(fill.xMax(), knob.center().x, 0.5f) << "and reaches the knob's centre";
    // The slider spans 100 to 900, so half way is 500. The knob's inset is equal at both ends and
    // does not shift the middle.
    EXPECT_NEAR(knob.center().x, 500, 0.5f) << "the knob at the value";
    EXPECT_GE(fill.yMin(), track.yMin() - 0.01f);
    EXPECT_LE(fill.yMax(), track.yMax() + 0.01f) << "the fill stays on the track";
    EXPECT_GT(knob.height, track.height);
    EXPECT_FLOAT_EQ(knob.height, knob.width) << "a round knob";

    // A press at four fifths of the way (a knob's half from either end is the range).
    const float x = track.xMin() + knob.width / 2 + (track.width - knob.width) * 0.8f;
    // The knob's centre travels the track less one knob width. With a track from 100 to 900 and a
    // knob 40 wide, 0.8 lies at 100 + 20 + 760 * 0.8 = 728, not at 740.
    Ui::ClickAt({x, knob.center().y});
    EXPECT_NEAR(slider->Value(), 0.8f, 0.01f);
    // The value has changed, so layout is forced again before the fill's rectangle is read.
    Ui::ForceLayout();
    EXPECT_NEAR(RectOf(slider->fillRect->GetObject()).xMax(), x, 1);
    slider->SetValue(0);
    Ui::ForceLayout();
    // At 0 the knob's centre stands half a knob in from the track's end and the fill still reaches
    // it, so its width is that half and not 0.
    EXPECT_LE(RectOf(slider->fillRect->GetObject()).width, knob.width / 2 + 0.5f) << "empty: hidden under the knob";
}

// The switch has two knob objects and shows one at a time, so the slide is proven by which one is
// visible and by their x positions.
TEST_F(WidgetsTest, SwitchSlidesItsKnobAndTakesClicksOnItsLabel) {
    Toggle* toggle = OnScreen(Switch(Screen(), "Remember", "Remember me"), {100, 800, 800, 136});
    Object* off = toggle->GetObject()->Find("Track/KnobOff");
    Object* on = toggle->GetObject()->Find("Track/KnobOn");
    ASSERT_TRUE(off && on);
    EXPECT_TRUE(Ui::IsVisible(off));
    EXPECT_FALSE(Ui::IsVisible(on));
    ASSERT_TRUE(Ui::Click(toggle->GetObject()->Find("Track")));
    EXPECT_TRUE(toggle->IsOn());
    EXPECT_TRUE(Ui::IsVisible(on));
    EXPECT_FALSE(Ui::IsVisible(off));
    EXPECT_GT(RectOf(on).x, RectOf(off).x);
    // The first click left the switch on, so a click that reaches it through the label must turn
    // it off.
    ASSERT_TRUE(Ui::Click(toggle->GetObject()->Find("Label")));
    EXPECT_FALSE(toggle->IsOn());
}

TEST_F(WidgetsTest, ButtonsShowTheirCaptionFirstAndLightUpOnHover) {
    Object* screen = Screen();
    Button* filled = OnScreen(MakeButton(screen, "Play", "Play", Icon::Play), {100, 800, 440, 136});
    Button* ghost = OnScreen(MakeButton(screen, "Back", "Back", Icon::Back, Kind::Ghost), {100, 400, 440, 136});
    // The whole visible text must equal the caption, so an icon glyph counted in would fail this.
    EXPECT_EQ(Ui::VisibleText(filled->GetObject()), "Play");
    EXPECT_EQ(CaptionOf(ghost)->GetText(), "Back");
    Object* icon = filled->GetObject()->Find("Icon");
    ASSERT_TRUE(icon);
    // Icon and caption side by side, centred together inside the button.
    const Rect b = RectOf(filled->GetObject()), i = RectOf(icon), t = RectOf(CaptionOf(filled)->GetObject());
    EXPECT_LT(i.xMax(), t.xMin() + 0.5f) << "icon before the caption";
    // Left and right gaps must match. The caption's end comes from its preferred width because its
    // box may be wider than its glyphs: in a button from 100 to 540, an icon at 220 and a caption
    // at 280 that is 140 wide leave 120 on both sides.
    EXPECT_NEAR(i.xMin() - b.xMin(), b.xMax() - (t.xMin() + CaptionOf(filled)->PreferredTextSize().x), 2);

    // Hover (a pointer over it): the ghost's state layer appears, blending in.
    Object* state = ghost->GetObject()->Find("State");
    EXPECT_FLOAT_EQ(Tint(state), 0);
    PointerState over;
    over.position = RectOf(ghost->GetObject()).center();
    EventSystem::SetPointer(0, over);
    Frames(1);
    EXPECT_FLOAT_EQ(Tint(state), 0) << "a blend starts from what was shown";
    Frames(3);
    // Read 4 frames after the pointer arrived and again 12 frames later; a rise between the two
    // shows a gradual blend rather than a jump.
    const float early = Tint(state);
    Frames(12);
    EXPECT_GT(early, 0);
    EXPECT_GT(Tint(state), early);
    // The filled one takes the theme's secondary colour on hover.
    over.position = RectOf(filled->GetObject()).center();
    // The same pointer moves from one button to the other, so a single step starts the filled
    // button's hover and ends the ghost's.
    EventSystem::SetPointer(0, over);
    Frames(12);
    Tint(state);
    Frames(12);
    EXPECT_FLOAT_EQ(Tint(state), 0) << "left";
    const Color hover = filled->TintColor(), secondary = *BrandManager::CurrentUIConfig().ColorOf(ColorType::secondary);
    EXPECT_NEAR(hover.r, secondary.r, 1e-4f);
    EXPECT_NEAR(hover.g, secondary.g, 1e-4f);
    EXPECT_NEAR(hover.b, secondary.b, 1e-4f);
}

TEST_F(WidgetsTest, TextOnTheAccentIsWhicheverReadsBetter) {
    // The demo accent is a mid teal (dark text reads better); serene's is a deep violet.
    EXPECT_EQ(OnColor(ColorType::primary), ColorType::dark);
    // OnColor is given only a colour type, so its answer has to come from the theme in force at
    // the call; switching brands in mid-test shows that it is not fixed.
    UseBrand("serene", false);
    EXPECT_EQ(OnColor(ColorType::primary), ColorType::light);
    EXPECT_EQ(OnColor(ColorType::dark), ColorType::light);
}
