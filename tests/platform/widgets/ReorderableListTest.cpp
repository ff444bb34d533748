// The reorderable list driven by a pointer as a finger drives it (pressed on a row's grab
// handle, moved frame by frame, let go): the rows make room, the drop is reported and kept
// where the owner says, a refused move goes back, and a row held at the edge scrolls the list.
#include <string>
#include <vector>

#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/PointerGesture.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/UiFixture.h"
#include "platform/ui/VerticalLayoutGroup.h"
#include "platform/widgets/ReorderableList.h"
#include "platform/widgets/ReorderableListHandle.h"

namespace lv::test {
namespace {

class ReorderableListTest : public UiTest {
protected:
    ReorderableList* list = nullptr;
    ScrollRect* scroll = nullptr;
    struct Drop {
        std::string row;
        int from, to;
    };
    std::vector<Drop> drops;
    int answer = -2;  // what the owner answers; -2: where it was dropped

    // A 400x350 view at (100, 100) over eight rows of 100 units (a gap of 10), each with a
    // handle at its left.
    void SetUp() override {
        UiTest::SetUp();
        Image* view = Box(ScreenCanvas()->GetObject(), "View", {100, 100, 400, 350});
        view->GetObject()->AddComponent<RectMask>();
        scroll = view->GetObject()->AddComponent<ScrollRect>();
        scroll->horizontal = false;
        scroll->movementType = MovementType::Clamped;
        Object* rows = Ui::Create("Rows", view->GetObject());
        auto* rt = rows->GetComponent<RectTransform>();
        rt->SetAnchors({0, 1}, {1, 1});
        rt->SetPivot({0.5f, 1});
        rt->SetSizeDelta({0, 0});
        auto* column = rows->AddComponent<VerticalLayoutGroup>();
        column->SetSpacing(10);
        column->SetChildControlWidth(true);
        column->SetChildControlHeight(true);
        column->SetChildForceExpandWidth(true);
        column->SetChildForceExpandHeight(false);
        rows->AddComponent<ContentSizeFitter>()->SetVerticalFit(FitMode::PreferredSize);
        scroll->content = rt;
        for (int i = 0; i < 8; ++i) {
            Object* row = Ui::Create("r" + std::to_string(i), rows);
            row->AddComponent<Image>();
            row->AddComponent<LayoutElement>()->preferredHeight = 100;
            Image* handle = Box(row, "Handle", {0, 0, 60, 100});
            handle->GetObject()->AddComponent<ReorderableListHandle>();
        }
        list = rows->AddComponent<ReorderableList>();
        list->scrollRect = scroll;
        list->IsDraggable = true;
        list->OnElementDropped = [this](Object* row, int from, int to) {
            drops.push_back({row->Name(), from, to});
            return answer == -2 ? to : answer;
        };
        Engine::Frame();
    }
    Object* Row(int i) const { return list->GetObject()->Find("r" + std::to_string(i)); }
    std::string Order() const {
        std::string s;
        for (Object* child : list->GetObject()->Children())
            if (!child->IsDestroyPending() && child->Name() != "Placeholder") s += child->Name().substr(1);
        return s;
    }
    // Drags row `from`'s handle onto row `onto`'s handle in `steps` frames; `during` runs
    // before the release.
    void DragRow(int from, int onto, int steps = 8, const std::function<void()>& during = {}) {
        PointerGesture g;
        PointerState target;  // where the row is now: it moves as the others make room
        ASSERT_TRUE(PointerGesture::Aim(Row(onto)->Find("Handle"), target));
        ASSERT_TRUE(g.Press(Row(from)->Find("Handle")));
        Engine::Frame();
        for (int i = 1; i <= steps; ++i) {
            ASSERT_TRUE(g.MoveToward(target, static_cast<float>(i) / static_cast<float>(steps)));
            Engine::Frame();
        }
        if (during) during();
        g.Release();
        Engine::Frame();
    }
};

TEST_F(ReorderableListTest, ADraggedRowMakesTheOthersRoomAndIsDroppedWhereTheOwnerSays) {
    DragRow(0, 2, 8, [&] {
        EXPECT_EQ(list->Dragged(), Row(0));
        EXPECT_EQ(list->DropIndex(), 2);
        // The rows it passed moved up into its place; the one below stays.
        EXPECT_NEAR(Ui::RectOf(Row(1))->LocalPivotPosition().y + Ui::RectOf(Row(1))->GetRect().yMax(), 0, 1);
        EXPECT_NEAR(Ui::RectOf(Row(3))->LocalPivotPosition().y + Ui::RectOf(Row(3))->GetRect().yMax(), -330, 1);
    });
    ASSERT_EQ(drops.size(), 1u);
    EXPECT_EQ(drops[0].row, "r0");
    EXPECT_EQ(drops[0].from, 0);
    EXPECT_EQ(drops[0].to, 2);
    EXPECT_EQ(Order(), "12034567");
    EXPECT_EQ(list->Dragged(), nullptr);
    // Upwards the same way: r0, now third, onto r1 at the top.
    DragRow(0, 1, 8, [&] { EXPECT_EQ(list->DropIndex(), 0); });
    ASSERT_EQ(drops.size(), 2u);
    EXPECT_EQ(drops[1].from, 2);
    EXPECT_EQ(drops[1].to, 0);
    EXPECT_EQ(Order(), "01234567");
}

TEST_F(ReorderableListTest, ARefusedMoveGoesBackAndAnotherAnswerIsWhereTheRowStays) {
    answer = -1;
    DragRow(1, 3);
    ASSERT_EQ(drops.size(), 1u);
    EXPECT_EQ(Order(), "01234567") << "refused: back where it was";
    answer = 0;
    DragRow(1, 3);
    EXPECT_EQ(Order(), "10234567") << "the owner put it first";
}

TEST_F(ReorderableListTest, NothingMovesOutsideEditModeOrWhenPressedBesideTheHandle) {
    list->IsDraggable = false;
    DragRow(0, 3);
    EXPECT_TRUE(drops.empty());
    EXPECT_EQ(Order(), "01234567");
    list->IsDraggable = true;
    PointerGesture g;  // on the row itself, not its handle
    ASSERT_TRUE(g.Press(Row(0)));
    Engine::Frame();
    ASSERT_TRUE(g.MoveToward(Row(3)));
    Engine::Frame();
    EXPECT_EQ(list->Dragged(), nullptr);
    g.Release();
    Engine::Frame();
    EXPECT_TRUE(drops.empty());
}

TEST_F(ReorderableListTest, ARowHeldAtTheBottomEdgeScrollsTheListAndLandsFurtherDown) {
    const float before = scroll->ContentPosition().y;
    PointerGesture g;
    ASSERT_TRUE(g.Press(Row(0)->Find("Handle")));
    Engine::Frame();
    // Down to the last 20 units of the view, then held there for a second.
    PointerState at = g.State();
    at.position.y = 110;  // screen points from the lower left; the view is 100 to 450
    for (int i = 0; i < 72; ++i) {
        g.MoveTo(at);
        Engine::Frame();
    }
    EXPECT_GT(scroll->ContentPosition().y, before + 200) << "the list scrolled to show what is below";
    EXPECT_GE(list->DropIndex(), 4);
    g.Release();
    Engine::Frame();
    ASSERT_EQ(drops.size(), 1u);
    EXPECT_GE(drops[0].to, 4);
}

}  // namespace
}  // namespace lv::test
