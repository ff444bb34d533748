/*
 * Checks the menu parts that adapt to the screen, to time or to device state: size-class
 * adjusters, self-sizing grids, appear animations, hover scrolling and two notices. A test builds
 * a few objects under one canvas, sets their fields, runs simulated frames and compares the result
 * with numbers worked out by hand. The adjusters all read the static
 * DeviceScreenInfo::aspectRatio, which a DeviceScreenInfo component works out or a test sets
 * directly. Components whose fields must be ready when they start are made inside a BuildScope,
 * which closes before the checks.
 */
#include <gtest/gtest.h>

#include <vector>

#include "input/OculusGoController.h"
#include "menus/AutoSizeLayoutGroup.h"
#include "menus/DeviceScreenInfo.h"
#include "menus/HoverToScroll.h"
#include "menus/IOSMuteCanvas.h"
#include "menus/ResponsiveGridLayoutGroup.h"
#include "menus/ResponsiveRectTransform.h"
#include "menus/ResponsiveText.h"
#include "menus/SosCanvas.h"
#include "menus/TGridLayoutGroup.h"
#include "menus/transform_scaleOnAppear.h"
#include "menus/ui_canvasGroup_opacityOnAppear.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Object.h"
#include "platform/engine/Template.h"
#include "platform/engine/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "platform/ui/Ui.h"
#include "platform/xr/PhoneInput.h"
#include "playback/ViewScroll.h"
#include "shell/BrandManager.h"

namespace lv::test {
namespace {

// A square 1000 by 1000 screen with an empty canvas; tests that need another size set it
// themselves before building.
class ResponsiveTest : public ::testing::Test {
protected:
    Canvas* canvas = nullptr;
    void SetUp() override {
        Engine::Reset();
        // Twenty frames per simulated second, so Run(0.25) is about five frames. The tolerances in
        // the tests are chosen for this step.
        Time::UseSimulated(0.05f);
        BrandManager::ResetForTests();
        Ui::SetScreenSize({1000, 1000});
        canvas = Ui::CreateCanvas("Canvas");
    }
    void TearDown() override {
        Engine::Reset();
        BrandManager::ResetForTests();
    }
    // Without a parent the object goes directly under the canvas.
    Object* Make(const char* name, Object* parent = nullptr) { return Ui::Create(name, parent ? parent : canvas->GetObject()); }
    static void Run(double seconds) { Engine::RunFor(seconds); }
};

TEST(DeviceScreenInfoTest, ClassesByTheShorterOverTheLongerSide) {
    // The class follows from the ratio with limits at 0.7, 0.6 and 0.5: 1536 / 2048 = 0.75 gives
    // 1, 1200 / 1920 = 0.625 gives 2, 1080 / 1920 = 0.5625 gives 3 and 1440 / 2960 = 0.486 gives
    // 4. Turning the screen changes nothing, and an empty screen, which has no ratio, counts as
    // class 1.
    const struct {
        float w, h;
        int expected;
    } cases[] = {{1920, 1080, 3}, {2048, 1536, 1}, {2960, 1440, 4}, {1920, 1200, 2}, {1080, 1920, 3},
                 // The boundaries belong to the wider class.
                 {1000, 700, 1}, {1000, 699, 2}, {1000, 600, 2}, {1000, 599, 3}, {1000, 500, 3}, {1000, 499, 4},
                 {0, 0, 1}};
    for (const auto& c : cases) EXPECT_EQ(DeviceScreenInfo::Classify(c.w, c.h), c.expected) << c.w << "x" << c.h;
}

TEST_F(ResponsiveTest, AdjustersApplyTheSetOfTheScreensClassAndZeroKeepsTheInitialValue) {
    Ui::SetScreenSize({1440, 2960});  // class 4
    Object* box = nullptr;
    ResponsiveRectTransform* rect = nullptr;
    Text* label = nullptr;
    {
        // Keeps the adjusters waiting until their sets are filled in and the DeviceScreenInfo
        // exists.
        BuildScope scope;
        box = Make("Box");
        auto* rt = box->GetComponent<RectTransform>();
        rt->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        rt->SetSizeDelta({200, 100});
        rect = box->AddComponent<ResponsiveRectTransform>();
        // devices1959 is the set for class 4 and devices43 the one for class 1.
        rect->devices1959.changeSize = true;
        rect->devices1959.widthHeightSize = {0, 300};  // width kept
        rect->devices43.changeSize = true;
        rect->devices43.widthHeightSize = {999, 999};  // another class: not applied
        label = Make("Label")->AddComponent<Text>();
        label->SetFontSize(40);
        auto* text = label->GetObject()->AddComponent<ResponsiveText>();
        text->devices1959.changeFontSize = true;
        text->devices1959.fontSize = 52;
        Make("Screen")->AddComponent<DeviceScreenInfo>();
    }
    Engine::Frame();
    EXPECT_EQ(DeviceScreenInfo::aspectRatio, 4);
    // The 0 keeps the initial width of 200, while the height goes from 100 to 300.
    EXPECT_EQ(box->GetComponent<RectTransform>()->SizeDelta(), (Vec2{200, 300}));
    // The initial size is remembered apart from the applied one, as a 0 in a set refers back to
    // it.
    EXPECT_EQ(rect->originalParameters.size, (Vec2{200, 100}));
    EXPECT_FLOAT_EQ(label->FontSize(), 52);
}

TEST_F(ResponsiveTest, MarginsMoveOnlyTheSidesGivenAndKeepTheSizeUnlessItStretches) {
    Object* box = Make("Box");
    auto* rt = box->GetComponent<RectTransform>();
    rt->SetAnchors({0, 0}, {0, 0});
    // Together with the maximum below this makes a box of 100 by 50, from (10, 20) to (110, 70).
    rt->SetOffsetMin({10, 20});
    rt->SetOffsetMax({110, 70});
    auto* adj = box->AddComponent<ResponsiveRectTransform>();
    adj->devices43.changeMargins = true;
    adj->devices43.leftRightMargin = {30, 0};  // left 30, right kept
    adj->devices43.topBottonMargin = {0, 0};
    // Set by hand, as this test has no DeviceScreenInfo component; class 1 selects devices43.
    DeviceScreenInfo::aspectRatio = 1;
    Engine::Frame();
    // The left edge went to 30, then the initial size came back around the middle: the
    // box keeps its size and moves right by half the margin's change.
    EXPECT_EQ(rt->SizeDelta(), (Vec2{100, 50}));
    // Moving the left edge from 10 to 30 gives 30 to 110 with its middle at 70; the initial width
    // of 100 around 70 then runs from 20 to 120. The bottom edge stays at 20 because both vertical
    // margins are 0.
    EXPECT_EQ(rt->OffsetMin(), (Vec2{20, 20}));
    // A rectangle over its whole parent takes the margins as they are.
    Object* full = Make("Full");
    auto* frt = full->GetComponent<RectTransform>();
    // Anchors on opposite corners with zero offsets are what makes the rectangle count as full
    // screen, so its size is not restored afterwards.
    frt->SetAnchors({0, 0}, {1, 1});
    frt->SetOffsetMin({0, 0});
    frt->SetOffsetMax({0, 0});
    auto* fill = full->AddComponent<ResponsiveRectTransform>();
    fill->devices43.changeMargins = true;
    fill->devices43.leftRightMargin = {40, 40};
    fill->devices43.topBottonMargin = {10, 10};
    Engine::Frame();
    EXPECT_TRUE(fill->originalParameters.isFullScreen);
    EXPECT_EQ(frt->OffsetMin(), (Vec2{40, 10}));
    // The upper offset is measured from the parent's top right corner, so margins of 40 and 10
    // appear as negative numbers.
    EXPECT_EQ(frt->OffsetMax(), (Vec2{-40, -10}));
}

TEST_F(ResponsiveTest, GridPaddingTakesOnlyTheNonZeroSides) {
    // The sides that are 0 keep 1 and 3, the others become 20 and 40. It follows that a set cannot
    // bring a padding down to 0.
    EXPECT_EQ(MergePadding({1, 2, 3, 4}, {0, 20, 0, 40}), (RectOffset{1, 20, 3, 40}));
}

TEST_F(ResponsiveTest, AListComesIntoViewItemAfterItemAndReplaysWhenShownAgain) {
    Object* list = Make("List");
    std::vector<transform_scaleOnAppear*> items;
    {
        BuildScope scope;
        for (int i = 0; i < 5; ++i) {
            Object* o = Make("Item", list);
            // A scale other than 1 shows that the animation returns to the scale it found, not to
            // a fixed one.
            o->localScale = {2, 2, 2};
            auto* a = o->AddComponent<transform_scaleOnAppear>();
            // Makes the delay depend on the place among the siblings, 0.1 s for each step, so the
            // fifth item waits 0.4 s.
            a->isAlist = true;
            items.push_back(a);
        }
    }
    for (int i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(items[static_cast<size_t>(i)]->Delay(), 0.1f * static_cast<float>(i));
    // First show (now): every item starts from nothing.
    for (auto* a : items) EXPECT_EQ(a->GetObject()->localScale, (Vec3{0, 0, 0}));
    // At 0.25 s the first item has been growing from the start, while the last does not begin
    // until 0.4 s.
    Run(0.25);  // the first is under way, the last still waits
    EXPECT_GT(items[0]->GetObject()->localScale.x, 0);
    EXPECT_EQ(items[4]->GetObject()->localScale, (Vec3{0, 0, 0}));
    // Brings the total to 0.95 s; the last item is done at 0.8 s.
    Run(0.7);  // 0.4 s delay + 0.4 s
    for (auto* a : items) EXPECT_EQ(a->GetObject()->localScale, (Vec3{2, 2, 2}));
    // Shown again: from the start state once more, back to the captured scale.
    list->SetActive(false);
    // Switching the parent off and on is enough to replay the items. They drop to zero at once,
    // before any frame, so the full-size list never flashes up first.
    list->SetActive(true);
    EXPECT_EQ(items[0]->GetObject()->localScale, (Vec3{0, 0, 0}));
    Run(1);
    EXPECT_EQ(items[2]->GetObject()->localScale, (Vec3{2, 2, 2}));
}

TEST_F(ResponsiveTest, TheFadeAndThePartialScaleStartWhereTheySay) {
    Object* o = Make("Panel");
    auto* group = o->AddComponent<CanvasGroup>();
    // Set before the fade is added, because this is the value the fade must come back to.
    group->alpha = 0.8f;
    o->AddComponent<ui_canvasGroup_opacityOnAppear>();
    auto* scale = o->AddComponent<transform_scaleOnAppear>();
    // The percentage is how much of the scale is missing at the start: 20 begins at 0.8 of it, not
    // at 0.2.
    scale->scalePercentage = 20;
    Engine::Frame();  // the first step: from 80 % of the scale, alpha from 0
    // The tolerance allows for the movement already made within the first 0.05 s step.
    EXPECT_NEAR(o->localScale.x, 0.8f, 0.1f);
    EXPECT_LT(group->alpha, 0.3f);
    Run(0.5);
    EXPECT_FLOAT_EQ(group->alpha, 0.8f);
    EXPECT_EQ(o->localScale, (Vec3{1, 1, 1}));
    // An image without a fade group fades its colour's alpha, the colour kept.
    Object* picture = Make("Picture");
    auto* image = picture->AddComponent<Image>();
    image->color = Color{0.2f, 0.4f, 0.6f, 0.5f};
    picture->AddComponent<ui_canvasGroup_opacityOnAppear>();
    // Checked without a frame in between: the image turns transparent as soon as the component is
    // added.
    EXPECT_FLOAT_EQ(image->color.a, 0);
    Run(0.5);
    EXPECT_EQ(image->color, (Color{0.2f, 0.4f, 0.6f, 0.5f}));
}

TEST_F(ResponsiveTest, SelfSizingGridsShareOutTheirWidth) {
    Object* o = Make("Grid");
    o->GetComponent<RectTransform>()->SetAnchors({0, 0}, {0, 0});
    o->GetComponent<RectTransform>()->SetSizeDelta({1000, 400});
    auto* grid = o->AddComponent<TGridLayoutGroup>();
    grid->SetConstraint(GridConstraint::FixedColumnCount);
    grid->SetConstraintCount(3);
    grid->SetPadding({20, 30, 0, 0});
    grid->SetSpacing({25, 10});
    // The width of 1 is a placeholder that the grid overwrites, while the height of 77 must
    // survive.
    grid->SetCellSize({1, 77});
    // One cell is enough, since the width is shared by the constraint count of 3 and not by the
    // number of children.
    Make("Cell", o);
    Ui::ForceLayout();
    // 1000 less 50 of padding and two gaps of 25 leaves 900, or 300 for each column. At a width of
    // 700 the same sum gives 200.
    EXPECT_FLOAT_EQ(grid->CellSize().x, (1000 - 20 - 30 - 25 * 2) / 3.f);
    EXPECT_FLOAT_EQ(grid->CellSize().y, 77);
    o->GetComponent<RectTransform>()->SetSizeDelta({700, 400});
    Ui::ForceLayout();
    EXPECT_FLOAT_EQ(grid->CellSize().x, (700 - 20 - 30 - 25 * 2) / 3.f);

    Object* view = Make("Viewport");
    view->GetComponent<RectTransform>()->SetAnchors({0, 0}, {0, 0});
    view->GetComponent<RectTransform>()->SetSizeDelta({900, 600});
    Object* content = Make("Content", view);
    auto* auto_grid = content->AddComponent<GridLayoutGroup>();
    auto_grid->SetConstraintCount(2);
    auto_grid->SetPadding({10, 20, 0, 0});
    content->AddComponent<AutoSizeLayoutGroup>()->viewport = view->GetComponent<RectTransform>();
    Engine::Frame();
    // Half of the viewport's 900 is 450, less the 30 of left and right padding makes 420. The
    // height is the viewport's whole 600.
    EXPECT_EQ(auto_grid->CellSize(), (Vec2{900 / 2.f - 30, 600}));
}

TEST_F(ResponsiveTest, HoverScrollsOnlyWhileThePointerRestsAndStaysWithinTheContent) {
    Object* view = Make("View");
    auto* vrt = view->GetComponent<RectTransform>();
    vrt->SetAnchors({0, 0}, {0, 0});
    vrt->SetSizeDelta({400, 400});
    auto* scroll = view->AddComponent<ScrollRect>();
    Object* content = Make("Content", view);
    auto* crt = content->GetComponent<RectTransform>();
    // Hung from the top edge with the pivot there too, so scrolling down raises the content's y.
    // With 2000 units in a view of 400 there are 1600 to scroll.
    crt->SetAnchors({0, 1}, {1, 1});
    crt->SetPivot({0.5f, 1});
    crt->SetSizeDelta({0, 2000});
    scroll->content = crt;
    scroll->horizontal = false;
    scroll->movementType = MovementType::Clamped;
    auto* hover = Make("Arrow")->AddComponent<HoverToScroll>();
    hover->scroll = scroll;
    hover->direction = HoverToScroll::Direction::Down;
    // Positions mean nothing until the layout has run, so it is forced before the starting
    // position is read.
    Ui::ForceLayout();
    scroll->ScrollToTop();
    const float top = scroll->ContentPosition().y;
    PointerEventData e{};
    Run(0.5);
    EXPECT_FLOAT_EQ(scroll->ContentPosition().y, top);  // not hovered: still
    hover->OnPointerEnter(e);
    Engine::Frame();
    // One frame moves the content by the speed times the 0.05 s step.
    EXPECT_NEAR(scroll->ContentPosition().y - top, HoverToScroll::ScrollSpeed * 0.05f, 1);
    Run(5);  // far beyond the end: stops at the bottom
    // The normalized position is 1 at the top and 0 at the bottom.
    EXPECT_FLOAT_EQ(scroll->VerticalNormalizedPosition(), 0);
    hover->OnPointerExit(e);
    // Turned round because a leftover downward scroll would be invisible at the bottom, where the
    // content is clamped; upward it would show.
    hover->direction = HoverToScroll::Direction::Up;
    const float bottom = scroll->ContentPosition().y;
    Run(0.5);
    EXPECT_FLOAT_EQ(scroll->ContentPosition().y, bottom);
}

TEST_F(ResponsiveTest, TheMuteNoticeFollowsTheSwitchAndItsCloseButton) {
    Object* host = Make("Mute");
    Object* notice = Make("Notice", host);
    Object* close = Make("Close", notice);
    auto* button = close->AddComponent<Button>();
    // The switch does not change again before the first check, so the notice has to read the
    // current state when it starts and not just wait for a change.
    MuteSwitchDetector::SetMuted(true);  // muted before the screen is made
    {
        BuildScope scope;
        auto* mute = host->AddComponent<IOSMuteCanvas>();
        mute->notice = notice;
        mute->closeButton = button;
    }
    EXPECT_TRUE(notice->ActiveSelf());
    button->onClick.Invoke();
    EXPECT_FALSE(notice->ActiveSelf());
    // The notice stays closed until the switch goes off and on again, so both steps are needed to
    // bring it back.
    MuteSwitchDetector::SetMuted(false);
    MuteSwitchDetector::SetMuted(true);
    EXPECT_TRUE(notice->ActiveSelf());
    MuteSwitchDetector::SetMuted(false);
    EXPECT_FALSE(notice->ActiveSelf());
}

TEST_F(ResponsiveTest, TheSosButtonNeedsTheHeadsetGazeAutoClickAndSosMode) {
    auto* view = Object::Create("View")->AddComponent<ViewScroll>();
    // One case has all three conditions, and each of the others drops exactly one, so none of them
    // can be ignored without a failure.
    const struct {
        bool vr, gaze, sos, shown;
    } cases[] = {{true, true, true, true}, {false, true, true, false}, {true, false, true, false}, {true, true, false, false}};
    for (const auto& c : cases) {
        BrandManager::SetFormFactor(c.vr);
        OculusGoController::ForceAutoClickGaze = c.gaze;
        view->SosMode = c.sos;
        // No frame runs between the cases, so Wanted has to work from the current values on each
        // call. A failure prints the three flags as digits, such as 110 for a missing SOS mode.
        EXPECT_EQ(SosCanvas::Wanted(), c.shown) << c.vr << c.gaze << c.sos;
    }
}

}  // namespace
}  // namespace lv::test
