/*
 * Covers two helpers around toggles on a bare canvas: one ties a toggle to a stored setting
 * through a getter and a setter, the other lists the members of a toggle group. The toggles of a
 * test share one group, so turning one on turns the previous one off, and the setter must run for
 * the first of these changes alone.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "menus/ToggleExtensions.h"
#include "menus/ToggleGroupExtensions.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Object.h"
#include "platform/engine/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/ToggleGroup.h"
#include "platform/ui/Ui.h"

namespace lv::test {
namespace {

class ToggleExtensionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Reset();
        // A fixed simulated step keeps the tests independent of the machine's speed.
        Time::UseSimulated(1.f / 72.f);
        Ui::SetScreenSize({1000, 1000});
        canvas = Ui::CreateCanvas("Canvas");
        group = Ui::Create("Group", canvas->GetObject())->AddComponent<ToggleGroup>();
    }
    void TearDown() override { Engine::Reset(); }

    Toggle* Member(const std::string& name, float x) {
        Object* o = Ui::Create(name, canvas->GetObject());
        auto* rt = Ui::RectOf(o);
        rt->SetAnchoredPosition({x, 0});
        rt->SetSizeDelta({100, 100});
        o->AddComponent<Image>();
        auto* t = o->AddComponent<Toggle>();
        // Joins the group at creation, so the order of the Member calls is the join order.
        t->SetGroup(group);
        return t;
    }

    Canvas* canvas = nullptr;
    ToggleGroup* group = nullptr;
};

TEST_F(ToggleExtensionsTest, TieToValueShowsTheStoredValueAndStoresOnlyOnTurningOn) {
    for (int stored : {0, 1, 2}) {
        SCOPED_TRACE(stored);
        // Clears the toggles of the previous pass; SetUp then makes a new canvas and group, which
        // Member reads from the fields.
        Engine::Reset();
        SetUp();
        int setting = stored;
        std::vector<int> writes;
        std::vector<Toggle*> toggles;
        for (int v = 0; v < 3; ++v) {
            // Centres at −300, 0 and 300 with a width of 100 keep the toggles apart, so a click
            // reaches just the one meant.
            toggles.push_back(Member("T" + std::to_string(v), -300.f + 300.f * v));
            ToggleExtensions::TieToValue<int>(toggles.back(), v, [&] { return setting; }, [&](int x) {
                setting = x;
                writes.push_back(x);
            });
        }
        Engine::Frame();
        for (int v = 0; v < 3; ++v) EXPECT_EQ(toggles[v]->IsOn(), v == stored) << v;
        EXPECT_TRUE(writes.empty());

        // The next value, wrapping round: 0 → 1, 1 → 2, 2 → 0. It always differs from the stored
        // one, so the click is a real change.
        const int other = (stored + 1) % 3;
        ASSERT_TRUE(Ui::Click(toggles[other]->GetObject()).clicked);
        EXPECT_EQ(writes, std::vector<int>{other});  // the one turned off stores nothing
        EXPECT_EQ(setting, other);
        EXPECT_FALSE(toggles[stored]->IsOn());
    }
}

TEST_F(ToggleExtensionsTest, TieToValueWorksForAnyComparableType) {
    std::string mode = "lying";
    Toggle* t = Member("Lying", 0);
    ToggleExtensions::TieToValue<std::string>(t, "lying", [&] { return mode; }, [&](std::string m) { mode = m; });
    // Read without a frame in between: the tie itself sets the toggle from the stored value.
    EXPECT_TRUE(t->IsOn());
}

TEST_F(ToggleExtensionsTest, GetTogglesListsTheMembersInJoinOrder) {
    Toggle* b = Member("B", 0);
    Toggle* a = Member("A", 200);
    Toggle* c = Member("C", 400);
    EXPECT_EQ(ToggleGroupExtensions::GetToggles(group), (std::vector<Toggle*>{b, a, c}));
    // A member that leaves and comes back joins at the end.
    b->GetObject()->SetActive(false);
    b->GetObject()->SetActive(true);
    EXPECT_EQ(ToggleGroupExtensions::GetToggles(group), (std::vector<Toggle*>{a, c, b}));
    // No group gives no list, while a group without members gives an empty one; callers can tell
    // the two apart.
    EXPECT_EQ(ToggleGroupExtensions::GetToggles(nullptr), std::nullopt);
    ToggleGroup* empty = Ui::Create("Empty", canvas->GetObject())->AddComponent<ToggleGroup>();
    EXPECT_EQ(ToggleGroupExtensions::GetToggles(empty), std::vector<Toggle*>{});
}

}  // namespace
}  // namespace lv::test
