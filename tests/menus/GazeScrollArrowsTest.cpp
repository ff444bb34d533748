// The headset catalogue list's arrows for a user who points with the head: shown only while
// the head gaze points and there is more of the list their way; looking at one scrolls.
#include "MenusFixture.h"

#include <string>

#include "input/OculusGoController.h"
#include "menus/GazeScrollArrows.h"
#include "menus/HoverToScroll.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/ScrollRect.h"

using namespace lv;
using namespace lv::test;

namespace {

// Thirty videos: more rows than the list shows at once.
std::string LongCatalogue() {
    std::string videos;
    for (int i = 0; i < 30; ++i)
        videos += (i ? ", " : "") + std::string("\"v") + std::to_string(i) + "\": {\"Title\": \"Video " + std::to_string(i) +
                  "\", \"Order\": " + std::to_string(i) + ", \"Tags\": [\"A\"]}";
    return "{\"VideoDict\": {" + videos + "}, \"AudioDict\": {\"m\": {\"Title\": \"Music\"}}, \"TagDict\": {\"A\": {\"Order\": 1}}}";
}

}  // namespace

class GazeScrollArrowsTest : public MenusFixture {
protected:
    Object* up = nullptr;
    Object* down = nullptr;
    ScrollRect* scroll = nullptr;

    void BuildList(const std::string& catalogue) {
        {
            BuildScope scope;
            Object::Create("Controller")->AddComponent<OculusGoController>();
        }
        Build(true, false, catalogue);
        ClickTile("All Scenes");
        up = screen->itemPicker->Find("ScrollUp");
        down = screen->itemPicker->Find("ScrollDown");
        scroll = screen->scrollRect.Get();
        ASSERT_NE(up, nullptr);
        ASSERT_NE(down, nullptr);
        ASSERT_NE(scroll, nullptr);
    }
    std::pair<bool, bool> Shown() {
        Run(2);
        return {up->ActiveSelf(), down->ActiveSelf()};
    }
};

TEST_F(GazeScrollArrowsTest, ArrowsShowTheWayThereIsMoreWhileTheHeadPoints) {
    BuildList(LongCatalogue());
    // A controller in hand: no arrows.
    OculusGoController::ForceAutoClickGaze = false;
    EXPECT_EQ(Shown(), std::make_pair(false, false));
    OculusGoController::ForceAutoClickGaze = true;
    Run(1);
    ASSERT_TRUE(GazeScrollArrows::GazePoints());
    // At the top only the way down; at the bottom only the way up; between, both.
    scroll->ScrollToTop();
    EXPECT_EQ(Shown(), std::make_pair(false, true));
    scroll->SetVerticalNormalizedPosition(0);
    EXPECT_EQ(Shown(), std::make_pair(true, false));
    scroll->SetVerticalNormalizedPosition(0.5f);
    EXPECT_EQ(Shown(), std::make_pair(true, true));

    // Looking at the down arrow takes the list to its end, where the arrow goes.
    scroll->ScrollToTop();
    Run(2);
    PointerEventData e{};
    down->GetComponent<HoverToScroll>()->OnPointerEnter(e);
    ASSERT_TRUE(Engine::RunUntil([&] { return !down->ActiveSelf(); }, 5));
    EXPECT_FLOAT_EQ(scroll->VerticalNormalizedPosition(), 0);
    EXPECT_TRUE(up->ActiveSelf());
}

TEST_F(GazeScrollArrowsTest, AListThatFitsHasNoArrows) {
    BuildList(kMenusCatalogue);
    OculusGoController::ForceAutoClickGaze = true;
    EXPECT_EQ(Shown(), std::make_pair(false, false));
    EXPECT_TRUE(GazeScrollArrows::GazePoints());
}
