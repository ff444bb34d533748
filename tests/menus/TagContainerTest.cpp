/*
 * Drives the tag filter panel as a user would: it is filled from a map of tag names to on or off,
 * its switches are clicked, and the resulting list of tags is read back. Each SetUp replaces the
 * switches and the change handler, and the "All" switch is kept in step with the single ones in
 * both directions. The tests check that a click reports one change, while SetUp reports none. One
 * test passes the resulting tags on to the content filter; others cover showing and hiding, the
 * place of the switches in the grid, and their icons.
 */
#include <string>
#include <vector>

#include "FiltersFixture.h"
#include "data/Content.h"
#include "menus/TagContainer.h"
#include "menus/TagToggle.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "store/RatioImage.h"

namespace lv::test {
namespace {

using Strings = std::vector<std::string>;

class TagContainerTest : public FiltersFixture {
protected:
    TagContainer* Panel() {
        auto* panel = BuildTagContainer(canvas->GetObject());
        Engine::Frame();
        return panel;
    }
    // The live switches of the grid, in sibling order.
    static std::vector<TagToggle*> Switches(TagContainer* panel) {
        // An object marked for destruction can still be among the children until the engine
        // removes it, so switches from an earlier SetUp are passed over. Children without a
        // TagToggle, such as the footer in a later test, are passed over too.
        std::vector<TagToggle*> out;
        for (Object* child : panel->grid->GetObject()->Children())
            if (!child->IsDestroyPending())
                if (auto* t = child->GetComponent<TagToggle>()) out.push_back(t);
        return out;
    }
    static Strings Labels(TagContainer* panel) {
        Strings labels;
        for (auto* t : Switches(panel)) labels.push_back(t->label->GetText());
        return labels;
    }
    // A failed ASSERT leaves Flip, not the calling test, so the test runs on and its own checks
    // fail as well.
    static void Flip(TagToggle* t) { ASSERT_TRUE(Ui::Click(t->toggle->GetObject()).clicked); }
};

TEST_F(TagContainerTest, AnEmptyMapShowsAllOnAndNoSwitches) {
    auto* panel = Panel();
    EXPECT_EQ(panel->allToggle->label->GetText(), "All");
    EXPECT_FALSE(panel->allToggle->IsOn());
    panel->SetUp({}, [] {});
    // With no tags there is none that is off, so "All" counts as on, although it was off before
    // SetUp.
    EXPECT_TRUE(panel->allToggle->IsOn());
    EXPECT_TRUE(Switches(panel).empty());
    EXPECT_TRUE(panel->TagsOn().empty());
}

TEST_F(TagContainerTest, SwitchesFollowTheMapAndTheAllSwitchFollowsThem) {
    auto* panel = Panel();
    int changes = 0;
    panel->SetUp({{"Sea", true}, {"Sky", false}, {"Forest", true}}, [&] { ++changes; });
    // The order is that of the map as written. These names are not in alphabetical order, so a
    // container that sorts its keys would fail here.
    EXPECT_EQ(Labels(panel), (Strings{"Sea", "Sky", "Forest"}));
    EXPECT_FALSE(panel->allToggle->IsOn());
    EXPECT_EQ(panel->TagsOn(), (Strings{"Sea", "Forest"}));
    EXPECT_EQ(changes, 0);
    panel->Show();

    auto switches = Switches(panel);
    ASSERT_EQ(switches.size(), 3u);
    EXPECT_TRUE(switches[0]->IsOn());
    EXPECT_FALSE(switches[1]->IsOn());

    Flip(switches[1]);  // the last one off goes on
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(panel->allToggle->IsOn());
    EXPECT_EQ(panel->TagsOn(), (Strings{"Sea", "Sky", "Forest"}));

    Flip(switches[0]);  // any one off turns "All" off
    EXPECT_EQ(changes, 2);
    EXPECT_FALSE(panel->allToggle->IsOn());
    EXPECT_EQ(panel->TagsOn(), (Strings{"Sky", "Forest"}));

    // A new set-up rebuilds the switches in the new map's order.
    panel->SetUp({{"Night", false}, {"Sea", false}}, [] {});
    Engine::Frame();
    EXPECT_EQ(Labels(panel), (Strings{"Night", "Sea"}));
    // "Sea" is in both maps: its old entry must be replaced together with those of "Sky" and
    // "Forest", not kept beside the new one.
    EXPECT_EQ(panel->tagToggles.size(), 2u);
}

TEST_F(TagContainerTest, AllOffTurnsEveryTagOffOnceAndLeavesOnlyUntaggedItems) {
    auto* panel = Panel();
    int changes = 0;
    panel->SetUp({{"Sea", true}, {"Sky", true}}, [&] { ++changes; });
    panel->Show();
    ASSERT_TRUE(panel->allToggle->IsOn());

    Flip(panel->allToggle.Get());
    // Two switches go off but the handler runs once, so a list tied to it is refilled once per
    // click, not once per tag.
    EXPECT_EQ(changes, 1);
    for (auto* t : Switches(panel)) EXPECT_FALSE(t->IsOn());
    EXPECT_TRUE(panel->TagsOn().empty());

    // plain keeps its Tags unset, which is what marks an item as untagged. An empty tag list lets
    // plain through and drops sea.
    FbDatabase::Content sea, plain;
    sea.Tags = Strings{"Sea"};
    const std::vector<FbDatabase::Content> items{sea, plain};
    const auto kept = FbDatabase::Content::FilterByTags(items, FbDatabase::TagList(panel->TagsOn()));
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_FALSE(kept[0].Tags.has_value());

    Flip(panel->allToggle.Get());
    EXPECT_EQ(changes, 2);
    for (auto* t : Switches(panel)) EXPECT_TRUE(t->IsOn());
    EXPECT_EQ(panel->TagsOn(), (Strings{"Sea", "Sky"}));
}

TEST_F(TagContainerTest, ShowSizesTheSwitchesAndTakesInputHideGivesItBack) {
    for (bool vr : {false, true}) {
        SCOPED_TRACE(vr);
        BrandManager::SetFormFactor(vr);
        auto* panel = Panel();
        panel->SetUp({{"Sea", true}}, [] {});
        EXPECT_FALSE(panel->IsShown());
        ASSERT_TRUE(Ui::Click(panel->showButton->GetObject()).clicked);
        EXPECT_TRUE(panel->IsShown());
        EXPECT_FLOAT_EQ(panel->fadeGroup->alpha, 1);
        EXPECT_FALSE(panel->showButton->GetObject()->ActiveSelf());
        const int c = vr ? TagContainer::Columns : TagContainer::ColumnsMobile;
        EXPECT_EQ(panel->grid->ConstraintCount(), c);
        // The area's width shared by the columns, less the gaps between them. For instance, 900
        // wide with 3 columns and a gap of 10 gives 900 / 3 − 10 · 2 = 280.
        const float expected = panel->activeArea->Size().x / c - panel->grid->Spacing().x * (c - 1);
        EXPECT_FLOAT_EQ(panel->grid->CellSize().x, expected);

        ASSERT_TRUE(Ui::Click(panel->hideButton->GetObject()).clicked);
        EXPECT_FALSE(panel->IsShown());
        EXPECT_FLOAT_EQ(panel->fadeGroup->alpha, 0);
        EXPECT_TRUE(panel->showButton->GetObject()->ActiveSelf());
        // Removed at once, so the panel of the next pass is not built beside this one on the same
        // canvas.
        Object::DestroyImmediate(panel->GetObject());
    }
}

TEST_F(TagContainerTest, SwitchesKeepALayoutElementThatFollowsThemAtTheEnd) {
    auto* panel = Panel();
    // The footer is there before the switches, so simply appending them would leave it in front.
    Object* footer = Ui::Create("Footer", panel->grid->GetObject());
    panel->SetUp({{"A", true}, {"B", true}, {"C", true}}, [] {});
    Engine::Frame();
    EXPECT_EQ(Labels(panel), (Strings{"A", "B", "C"}));
    EXPECT_EQ(panel->grid->GetObject()->Children().back(), footer);
}

TEST_F(TagContainerTest, IconsComeFromTheTagDescriptions) {
    const std::string icon = Png("sea.png", 16, 16);
    WriteCatalogue(R"({"TagDict": {"Sea": {"IconUrl": ")" + icon + R"("}, "Sky": {"Order": 1}}})");
    auto* panel = Panel();
    panel->SetUp({{"Sea", true}, {"Sky", true}, {"Night", true}}, [] {});
    const auto switches = Switches(panel);
    ASSERT_EQ(switches.size(), 3u);
    // The picture arrives some frames later; its width of 16 shows that it is the file written
    // above.
    ASSERT_TRUE(Engine::RunUntil([&] {
        const TexturePtr t = switches[0]->icon->Texture();
        return t && t->width == 16;
    }));
    EXPECT_TRUE(switches[0]->icon->GetObject()->ActiveSelf());
    EXPECT_FALSE(switches[1]->icon->GetObject()->ActiveSelf());  // described, without icon
    EXPECT_FALSE(switches[2]->icon->GetObject()->ActiveSelf());  // not described
}

}  // namespace
}  // namespace lv::test
