#include <vector>

#include "UiFixture.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/ScrollRect.h"

using namespace lv;
using namespace lv::test;

namespace {
class ScrollRectTest : public UiTest {
protected:
    ScrollRect* scroll = nullptr;
    RectTransform* content = nullptr;
    Button* button = nullptr;

    // A 400x500 view at (100, 100) over a 400x1500 content anchored at its top.
    void SetUp() override {
        UiTest::SetUp();
        Image* view = Box(ScreenCanvas()->GetObject(), "Scroll View", {100, 100, 400, 500});
        view->GetObject()->AddComponent<RectMask>();
        scroll = view->GetObject()->AddComponent<ScrollRect>();
        scroll->horizontal = false;
        Object* c = Ui::Create("Content", view->GetObject());
        content = c->GetComponent<RectTransform>();
        content->SetAnchors({0, 1}, {1, 1});
        content->SetPivot({0.5f, 1});
        content->SetSizeDelta({0, 1500});
        content->SetAnchoredPosition({0, 300});  // scrolled down a bit
        scroll->content = content;
        Image* item = Box(c, "Item", {0, 1300, 400, 200});  // the top 200 units
        button = item->GetObject()->AddComponent<Button>();
    }
    void Pointer(Vec2 p, bool pressed, Vec2 wheel = {}) {
        PointerState s;
        s.position = p;
        s.pressed = pressed;
        s.scroll = wheel;
        EventSystem::SetPointer(0, s);
        Engine::Frame();
    }
};
}  // namespace

TEST_F(ScrollRectTest, NormalizedPositionAndScrollToTop) {
    EXPECT_NEAR(scroll->VerticalNormalizedPosition(), 0.7f, 1e-4);  // 300 of 1000 hidden above
    ExpectRect(scroll->ViewportRect(), {100, 100, 400, 500});
    scroll->ScrollToTop();
    EXPECT_NEAR(scroll->VerticalNormalizedPosition(), 1, 1e-4);
    EXPECT_NEAR(scroll->ContentPosition().y, 0, 1e-3);
    EXPECT_NEAR(content->CanvasRect().yMax(), 600, 1e-3);  // tops aligned
    scroll->SetVerticalNormalizedPosition(0);
    EXPECT_NEAR(content->CanvasRect().yMin(), 100, 1e-3);  // bottoms aligned
    EXPECT_NEAR(scroll->ContentPosition().y, 1000, 1e-3);

    // A content shorter than the view stays at the top.
    content->SetSizeDelta({0, 200});
    scroll->ScrollToTop();
    EXPECT_NEAR(content->CanvasRect().yMax(), 600, 1e-3);
}

TEST_F(ScrollRectTest, DragAndWheelMoveTheContentWithinItsLimits) {
    std::vector<Vec2> heard;
    scroll->onValueChanged.AddListener([&](Vec2 p) { heard.push_back(p); });
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    scroll->ScrollToTop();
    heard.clear();

    // Press on the button, drag the list up by 250 units: it scrolls and the button is not clicked.
    Pointer({300, 550}, true);
    Pointer({300, 650}, true);
    Pointer({300, 800}, true);
    Pointer({300, 800}, false);
    EXPECT_NEAR(scroll->ContentPosition().y, 250, 1e-3);
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(heard.empty());
    EXPECT_NEAR(heard.back().y, 0.75f, 1e-4);

    // Dragging far past the end stops at the bottom (clamped).
    scroll->movementType = MovementType::Clamped;
    Pointer({300, 200}, true);
    Pointer({300, 1900}, true);
    Pointer({300, 1900}, false);
    EXPECT_NEAR(scroll->ContentPosition().y, 1000, 1e-3);

    // The wheel scrolls towards the top, in steps of the sensitivity.
    scroll->scrollSensitivity = 100;
    Pointer({300, 300}, false, {0, 3});
    EXPECT_NEAR(scroll->ContentPosition().y, 700, 1e-3);
    Pointer({300, 300}, false, {0, 30});
    EXPECT_NEAR(scroll->ContentPosition().y, 0, 1e-3);

    // A tap without movement still clicks.
    EXPECT_TRUE(Ui::Click(button->GetObject()).reached);
    EXPECT_EQ(clicks, 1);
}

TEST_F(ScrollRectTest, ItemsScrolledOutOfTheViewportAreNotClickable) {
    scroll->ScrollToTop();
    EXPECT_TRUE(Ui::Click(button->GetObject()).reached);
    scroll->SetVerticalNormalizedPosition(0);  // the item is now far above the view
    EXPECT_FALSE(Ui::Click(button->GetObject()).reached);
}
