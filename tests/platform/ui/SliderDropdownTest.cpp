/*
 * Drives sliders and a dropdown both through their setters and through simulated pointers, and
 * records what their listeners hear. The setter tests pin down clamping and which changes are
 * announced; the pointer tests go through the event system, which needs an Engine::Frame after
 * each pointer state. Both suite names stand for the shared fixture, so each test begins with a
 * clean engine and a 1080x1920 screen.
 */
#include <string>
#include <vector>

#include "UiFixture.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

using namespace lv;
using namespace lv::test;

using SliderTest = UiTest;
using DropdownTest = UiTest;

TEST_F(SliderTest, ValuesAreClampedAndListenersHearEachChange) {
    Object* root = ScreenCanvas()->GetObject();
    auto* s = Box(root, "Volume", {0, 0, 400, 40})->GetObject()->AddComponent<Slider>();
    std::vector<float> heard;
    s->onValueChanged.AddListener([&](float v) { heard.push_back(v); });

    struct Case { float min, max; bool whole; float set, value; };
    // One slider runs through all the cases, so each starts from the range and value the one
    // before left. NaN ends at the minimum: the maximum of 1 has by then pulled the previous 5
    // into the range, so the expected 0 is not a leftover.
    const Case cases[] = {
        {0, 1, false, 0.25f, 0.25f}, {0, 1, false, 1.5f, 1}, {0, 1, false, -3, 0},
        {0, 10, true, 3.4f, 3},      {0, 10, true, 3.6f, 4}, {5, 10, false, 2, 5},
        {0, 1, false, std::nanf(""), 0},
    };
    for (const Case& c : cases) {
        s->SetMinValue(c.min);
        s->SetMaxValue(c.max);
        s->SetWholeNumbers(c.whole);
        s->SetValue(c.set);
        EXPECT_FLOAT_EQ(s->Value(), c.value) << c.set;
    }
    heard.clear();
    s->SetValue(0.5f);
    s->SetValue(0.5f);
    s->SetValueWithoutNotify(0.75f);
    // Setting 0.5 a second time changes nothing and is not announced, and 0.75 was set silently,
    // so one event remains.
    EXPECT_EQ(heard, (std::vector<float>{0.5f}));
    EXPECT_FLOAT_EQ(s->NormalizedValue(), 0.75f);
    // Narrowing the range moves the value inside it, and says so.
    s->SetMaxValue(0.6f);
    EXPECT_FLOAT_EQ(s->Value(), 0.6f);
    EXPECT_EQ(heard, (std::vector<float>{0.5f, 0.6f}));
    s->onValueChanged.RemoveAllListeners();
    s->SetValue(0.1f);
    EXPECT_EQ(heard.size(), 2u);
}

TEST_F(SliderTest, PressAndDragSetTheValueAndMoveTheFill) {
    Object* root = ScreenCanvas()->GetObject();
    Image* bg = Box(root, "Slider", {100, 100, 400, 40});
    auto* s = bg->GetObject()->AddComponent<Slider>();
    Object* fillArea = Ui::Create("Fill Area", bg->GetObject());
    // The area fills the slider, so the fill is measured against the full 400 units. The fill's
    // zero size delta then adds nothing to the share the slider gives it.
    fillArea->GetComponent<RectTransform>()->Stretch();
    Object* fill = Ui::Create("Fill", fillArea);
    fill->GetComponent<RectTransform>()->SetSizeDelta({0, 0});
    s->fillRect = fill->GetComponent<RectTransform>();
    std::vector<float> heard;
    s->onValueChanged.AddListener([&](float v) { heard.push_back(v); });

    // Each call is one frame of the same pointer, so successive calls with pressed set make a drag
    // and not separate presses.
    auto pointer = [](float x, bool pressed) {
        PointerState p;
        p.position = {x, 120};
        p.pressed = pressed;
        EventSystem::SetPointer(0, p);
        Engine::Frame();
    };
    pointer(200, true);  // a quarter of the way
    // The slider spans x 100 to 500, so 200 gives (200 - 100) / 400 = 0.25.
    EXPECT_NEAR(s->Value(), 0.25f, 1e-4);
    pointer(400, true);
    EXPECT_NEAR(s->Value(), 0.75f, 1e-4);
    // The pointer has left the slider, but the drag begun on it goes on, and the value stops at
    // the maximum.
    pointer(900, true);  // past the end
    EXPECT_NEAR(s->Value(), 1, 1e-4);
    pointer(900, false);
    // One event each for the press and the two moves; letting go adds none.
    ASSERT_EQ(heard.size(), 3u);
    EXPECT_NEAR(fill->GetComponent<RectTransform>()->CanvasRect().width, 400, 1e-3);
    s->SetValue(0.5f);
    EXPECT_NEAR(fill->GetComponent<RectTransform>()->CanvasRect().width, 200, 1e-3);

    // Not interactable: the pointer does nothing.
    s->interactable = false;
    // On an interactable slider this press would give (150 - 100) / 400 = 0.125.
    pointer(150, true);
    pointer(150, false);
    EXPECT_NEAR(s->Value(), 0.5f, 1e-4);
}

TEST_F(DropdownTest, CaptionShowsTheChosenOptionAndTheListChooses) {
    Object* root = ScreenCanvas()->GetObject();
    Image* box = Box(root, "SessionTime", {100, 1000, 400, 80});
    auto* d = box->GetObject()->AddComponent<Dropdown>();
    Object* caption = Ui::Create("Label", box->GetObject());
    caption->GetComponent<RectTransform>()->Stretch();
    auto* text = caption->AddComponent<Text>();
    // The label covers the whole box, so it must let the pointer through for clicks to land on the
    // box.
    text->raycastTarget = false;
    d->captionText = text;
    std::vector<int> heard;
    d->onValueChanged.AddListener([&](int v) { heard.push_back(v); });

    EXPECT_EQ(text->GetText(), "");
    // The first option is shown as soon as there is one, without an event: the list checked below
    // holds only the later choice of 2.
    d->AddOptions({"10 min", "20 min", "Unlimited"});
    EXPECT_EQ(text->GetText(), "10 min");
    d->SetValue(2);
    EXPECT_EQ(text->GetText(), "Unlimited");
    d->SetValue(7);  // clamped to the last option
    // Index 7 becomes 2, which is already chosen, so the listeners hear nothing new.
    EXPECT_EQ(d->Value(), 2);
    d->SetValueWithoutNotify(0);
    EXPECT_EQ(Ui::VisibleText(box->GetObject()), "10 min");
    EXPECT_EQ(heard, (std::vector<int>{2}));

    // A user opens the list and picks the second item.
    ASSERT_TRUE(Ui::Click(box->GetObject()));
    ASSERT_TRUE(d->IsExpanded());
    // List items are found by name, made of the index counted from 0 and the option's text.
    Object* item = d->List()->Find("Item 1: 20 min");
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(Ui::Click(item).reached);
    EXPECT_FALSE(d->IsExpanded());
    EXPECT_EQ(d->Value(), 1);
    EXPECT_EQ(text->GetText(), "20 min");
    EXPECT_EQ(heard, (std::vector<int>{2, 1}));

    // A click beside the open list closes it without a choice, and does not reach what is below.
    Image* other = Box(root, "Other", {600, 100, 100, 100});
    ASSERT_TRUE(Ui::Click(box->GetObject()));
    // The open list takes this click and closes, which is why the same click reaches the box a few
    // lines further down.
    EXPECT_FALSE(Ui::Click(other->GetObject()).reached);
    EXPECT_FALSE(d->IsExpanded());
    EXPECT_EQ(d->Value(), 1);
    EXPECT_TRUE(Ui::Click(other->GetObject()).reached);

    d->ClearOptions();
    EXPECT_EQ(d->Value(), 0);
    EXPECT_EQ(text->GetText(), "");
}

TEST_F(SliderTest, ARayPointerDragsASliderOnAWorldPanel) {
    Canvas* panel = Ui::CreateCanvas("Config", RenderMode::WorldSpace);
    panel->GetRectTransform()->SetSizeDelta({1000, 200});
    panel->GetObject()->localScale = {0.001f, 0.001f, 0.001f};
    panel->GetObject()->localPosition = {0, 0, 2};
    Image* bg = Box(panel->GetObject(), "Volume", {0, 0, 1000, 200});
    auto* s = bg->GetObject()->AddComponent<Slider>();
    // The ray's origin is left at its default. Aimed at (x, 0, 2), it meets the panel's plane at
    // that x; normalizing changes only the length.
    auto aimAt = [](float x, bool pressed) {
        PointerState p;
        p.isRay = true;
        p.direction = Vec3{x, 0, 2}.Normalized();
        p.pressed = pressed;
        EventSystem::SetPointer(3, p);
        Engine::Frame();
    };
    aimAt(-0.25f, true);  // a quarter from the left edge at x = -0.5
    // 1000 units at 0.001 make the panel 1 m wide, from -0.5 to 0.5, so the value is x + 0.5: 0.25
    // here and 0.8 for x = 0.3.
    EXPECT_NEAR(s->Value(), 0.25f, 1e-3);
    aimAt(0.3f, true);
    EXPECT_NEAR(s->Value(), 0.8f, 1e-3);
    aimAt(0.3f, false);
}
