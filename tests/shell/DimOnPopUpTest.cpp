// Screens fade while a pop-up is open and come back when it closes.
#include "PopUpFixture.h"
#include "platform/ui/CanvasGroup.h"
#include "shell/DimOnPopUp.h"

using namespace lv;
using namespace lv::test;

namespace {

struct Looks {
    float alpha;
    bool interactable, blocks;
};

// Copies the three values, so a snapshot taken while the pop-up is open is unaffected when the
// group changes later.
Looks Of(const CanvasGroup* g) { return {g->alpha, g->interactable, g->blocksRaycasts}; }

TEST_F(PopUpTest, ScreenDimsWhileAPopUpIsOpen) {
    PopUpController* c = MakeService(true);
    Canvas* screen = Ui::CreateCanvas("Menu");
    auto* group = screen->GetObject()->AddComponent<CanvasGroup>();
    // No group or dim value is assigned on this screen, so the 0.3 expected below comes from the
    // component's defaults and the group on its own object. The other screen sets both explicitly.
    screen->GetObject()->AddComponent<DimOnPopUp>();
    Canvas* other = Ui::CreateCanvas("Other");
    auto* otherGroup = other->GetObject()->AddComponent<CanvasGroup>();
    auto* otherDim = other->GetObject()->AddComponent<DimOnPopUp>();
    otherDim->canvasGroup = otherGroup;
    otherDim->dim = 0.5f;
    other->GetObject()->SetActive(false);  // a disabled screen does not listen

    c->Alert("Network unreachable.", {}, "OK");
    Looks open = Of(group);
    EXPECT_FLOAT_EQ(open.alpha, 0.3f);
    EXPECT_FALSE(open.interactable);
    EXPECT_FALSE(open.blocks);
    EXPECT_FLOAT_EQ(otherGroup->alpha, 1);

    c->Hide();
    Looks closed = Of(group);
    EXPECT_FLOAT_EQ(closed.alpha, 1);
    EXPECT_TRUE(closed.interactable);
    EXPECT_TRUE(closed.blocks);

    // Once enabled, the screen listens again, and the second alert fades it to its own 0.5 and not
    // to the default 0.3.
    other->GetObject()->SetActive(true);
    c->Alert("Network unreachable.", {}, "OK");
    EXPECT_FLOAT_EQ(otherGroup->alpha, 0.5f);
}

}  // namespace
