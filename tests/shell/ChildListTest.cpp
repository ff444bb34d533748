/*
 * Checks the helpers that fill, clear and switch the children of a list object, using a small
 * template whose copies carry a label. Destruction is deferred: a destroyed child still counts
 * until the frame ends, so the cases compare the state before and after Engine::Frame. Filling
 * comes in two forms, all at once with Repopulate or one child per frame with the Repopulating
 * routine, which needs a component to run on.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Object.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Template.h"
#include "platform/engine/Time.h"
#include "shell/ChildList.h"
#include "shell/FindAllComponents.h"
#include "shell/ResetState.h"

using namespace lv;

namespace {
class Card : public Component {
public:
    std::string label;
    // Counts runs of the enable handler, which is how the cases see an object being switched off
    // and on again.
    int enables = 0;

protected:
    void OnEnable() override { ++enables; }
};
// Carries the routines; it is also the component that the card template lacks.
class Host : public Component {};

class ChildListTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Reset();
        Time::UseSimulated(0.1f);
        list = Object::Create("List");
        host = list->AddComponent<Host>();
        card = Template("Card", [](Object& root) { root.AddComponent<Card>(); });
    }
    void TearDown() override { Engine::Reset(); }
    // Skips children waiting to be destroyed, so it can differ from ChildCount within a frame.
    std::vector<std::string> Labels() const {
        std::vector<std::string> out;
        for (Object* c : list->Children())
            if (!c->IsDestroyPending()) out.push_back(c->GetComponent<Card>()->label);
        return out;
    }
    Object* list = nullptr;
    Host* host = nullptr;
    Template card;
};
}  // namespace

TEST_F(ChildListTest, InstantiateChildAppendsAFreshCopy) {
    Object::Create("First", list);
    Card* c = InstantiateChild<Card>(list, card);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(list->ChildCount(), 2u);
    EXPECT_EQ(list->Child(1), c->GetObject());
    EXPECT_NE(InstantiateChild<Card>(list, card), c);
    EXPECT_EQ(InstantiateChild<Host>(list, card), nullptr);  // the template has no such component
}

TEST_F(ChildListTest, DestroyedChildrenStillCountUntilTheFrameEnds) {
    for (int i = 0; i < 3; ++i) InstantiateChild<Card>(list, card);
    DestroyAllChildren(list);
    EXPECT_EQ(list->ChildCount(), 3u);
    Engine::Frame();
    EXPECT_EQ(list->ChildCount(), 0u);
}

TEST_F(ChildListTest, RepopulateReplacesTheChildrenInItemOrder) {
    const std::vector<std::string> first = {"a", "b"}, second = {"c", "d", "e"};
    auto set = [](Card* c, const std::string& item) { c->label = item; };
    Repopulate<Card>(list, card, first, set);
    Repopulate<Card>(list, card, second, set);
    EXPECT_EQ(Labels(), second);
    EXPECT_EQ(list->ChildCount(), 5u);  // the old ones go at the end of the frame
    Engine::Frame();
    EXPECT_EQ(list->ChildCount(), 3u);

    // With dontDestroy the new items go behind the existing children instead of replacing them.
    Repopulate<Card>(list, card, first, set, /*dontDestroy=*/true);
    Engine::Frame();
    EXPECT_EQ(Labels(), (std::vector<std::string>{"c", "d", "e", "a", "b"}));
}

TEST_F(ChildListTest, RepopulatingAddsOneChildPerFrameAndKeepsTheOldOnes) {
    InstantiateChild<Card>(list, card)->label = "old";
    std::vector<std::string> items = {"x", "y", "z"};
    host->StartRoutine(Repopulating<Card>(list, card, items, [](Card* c, const std::string& s) { c->label = s; }));
    items.clear();  // the routine has its own copy
    // The first item is added inside StartRoutine, before any frame has run.
    EXPECT_EQ(Labels(), (std::vector<std::string>{"old", "x"}));
    Engine::Frame();
    EXPECT_EQ(Labels(), (std::vector<std::string>{"old", "x", "y"}));
    Engine::RunFrames(3);
    EXPECT_EQ(Labels(), (std::vector<std::string>{"old", "x", "y", "z"}));
}

TEST_F(ChildListTest, RepopulatingStopsWhenTheListIsDestroyed) {
    Object* other = Object::Create("Other");
    Host* otherHost = other->AddComponent<Host>();
    int made = 0;
    // Runs on another object, so destroying the list does not end the routine through its owner;
    // it has to notice by itself.
    otherHost->StartRoutine(Repopulating<Card>(list, card, std::vector<int>{1, 2, 3}, [&](Card*, int) { ++made; }));
    Object::Destroy(list);
    Engine::RunFrames(4);
    // Item 1 is made at the start and item 2 in the first frame; the list is gone before item 3.
    EXPECT_EQ(made, 2);  // the list still exists during the frame it is destroyed in
}

TEST_F(ChildListTest, SetAllChildrenAndResetState) {
    Card* a = InstantiateChild<Card>(list, card);
    Card* b = InstantiateChild<Card>(list, card);
    SetAllChildren(list, false);
    EXPECT_FALSE(a->GetObject()->ActiveSelf());
    EXPECT_FALSE(b->GetObject()->ActiveSelf());
    SetAllChildren(list, true);
    EXPECT_TRUE(b->GetObject()->ActiveInHierarchy());
    // Once when instantiated and once when switched back on.
    EXPECT_EQ(a->enables, 2);

    ResetState(a->GetObject(), true);
    EXPECT_EQ(a->enables, 3);  // enable handlers ran again
    EXPECT_TRUE(a->GetObject()->ActiveSelf());
    ResetState(b->GetObject(), false);
    EXPECT_FALSE(b->GetObject()->ActiveSelf());
}

TEST_F(ChildListTest, FindAllComponentsSeesInactiveChildren) {
    Card* a = InstantiateChild<Card>(list, card);
    a->GetObject()->SetActive(false);
    InstantiateChild<Card>(list, card);
    int found = 0;
    // The inactive card and the active one must both be found, hence 2.
    for (Card* c : FindAllComponents<Card>()) found += c != nullptr;
    EXPECT_EQ(found, 2);
}
