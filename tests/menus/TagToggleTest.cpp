/*
 * Checks how a tag switch looks and whom it tells when it changes. A single position from 0 (off)
 * to 1 (on) drives the fill, label, icon and knob together. SetUp puts it there at once, while a
 * click or ManuallySet slides it on a visible switch, and only the click calls the handler.
 */
#include <vector>

#include "FiltersFixture.h"
#include "menus/TagToggle.h"
#include "platform/engine/Template.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "store/RatioImage.h"

namespace lv::test {
namespace {

class TagToggleTest : public FiltersFixture {
protected:
    TagToggle* Switch() {
        Object* obj = Template::Find(kTagToggleTemplate).Instantiate(canvas->GetObject());
        auto* rt = Ui::RectOf(obj);
        rt->SetSizeDelta({500, 100});
        auto* t = obj->GetComponent<TagToggle>();
        // Blue against the white of the off state: red then falls from 1 to 0 with the position
        // while blue stays at 1.
        t->knobOnColor = Color(0, 0, 1, 1);
        Engine::Frame();
        return t;
    }
    static float Alpha(TagToggle* t) { return t->onFill->color.a; }
    // Every part drawn for one position a.
    static void ExpectDrawnAt(TagToggle* t, float a) {
        // At a = 0.25 the fill has alpha 0.25, label and icon 0.625, and the knob's red is 0.75.
        EXPECT_NEAR(Alpha(t), a, 1e-5);
        EXPECT_NEAR(t->label->color.a, 0.5f + 0.5f * a, 1e-5);
        EXPECT_NEAR(t->icon->Color().a, 0.5f + 0.5f * a, 1e-5);
        EXPECT_NEAR(t->knob->color.r, 1 - a, 1e-5);  // white → blue
        EXPECT_NEAR(t->knob->color.b, 1, 1e-5);
        auto* knob = t->knob->GetComponent<RectTransform>();
        EXPECT_NEAR(knob->AnchorMin().x, a, 1e-5);
        EXPECT_NEAR(knob->AnchorMax().x, a, 1e-5);
        EXPECT_FLOAT_EQ(knob->AnchorMin().y, 0.5f);
    }
};

TEST_F(TagToggleTest, SetUpDrawsAtOnceWithoutCallingTheHandler) {
    auto* t = Switch();
    int calls = 0;
    t->SetUp("Sea", true, [&](bool) { ++calls; });
    EXPECT_EQ(t->label->GetText(), "Sea");
    EXPECT_TRUE(t->IsOn());
    ExpectDrawnAt(t, 1);
    EXPECT_EQ(calls, 0);
    t->SetGraphics(0.25f);
    ExpectDrawnAt(t, 0.25f);
}

TEST_F(TagToggleTest, AUserSwitchCallsTheHandlerAndSlidesInATenthOfASecond) {
    auto* t = Switch();
    std::vector<bool> calls;
    t->SetUp("Sea", false, [&](bool v) { calls.push_back(v); });
    ASSERT_TRUE(Ui::Click(t->toggle->GetObject()).clicked);
    EXPECT_EQ(calls, std::vector<bool>{true});
    const double start = Time::Now();
    EXPECT_LT(Alpha(t), 1);
    Engine::RunFor(0.05);
    EXPECT_GT(Alpha(t), 0.35f);
    EXPECT_LT(Alpha(t), 0.75f);
    // Whatever point the slide has reached, the other parts must agree with the fill.
    ExpectDrawnAt(t, Alpha(t));
    ASSERT_TRUE(Engine::RunUntil([&] { return Alpha(t) == 1; }));
    // The allowance of 0.025 s covers the end being noticed at a frame, not at the exact moment.
    EXPECT_NEAR(Time::Now() - start, 0.1, 0.025);
    ExpectDrawnAt(t, 1);

    // Set by program: no handler, the same slide back.
    t->ManuallySet(false);
    EXPECT_EQ(calls.size(), 1u);
    EXPECT_FALSE(t->IsOn());
    EXPECT_GT(Alpha(t), 0);
    ASSERT_TRUE(Engine::RunUntil([&] { return Alpha(t) == 0; }));
    ExpectDrawnAt(t, 0);
}

TEST_F(TagToggleTest, HiddenSwitchesDrawAtOnceAndRedrawWhenShownAgain) {
    auto* t = Switch();
    t->SetUp("Sea", false, {});
    t->GetObject()->SetActive(false);
    t->ManuallySet(true);
    ExpectDrawnAt(t, 1);

    t->GetObject()->SetActive(true);
    t->ManuallySet(false);  // starts sliding
    Engine::RunFor(0.03);
    ASSERT_GT(Alpha(t), 0);
    // Hidden in mid-slide: on return the switch must show its final state, and the frames that
    // follow must not resume the old slide.
    t->GetObject()->SetActive(false);
    t->GetObject()->SetActive(true);
    ExpectDrawnAt(t, 0);
    Engine::RunFrames(3);
    ExpectDrawnAt(t, 0);
}

}  // namespace
}  // namespace lv::test
