/*
 * Checks the grid of category tiles: cell sizes for phone and headset, tile order, the value a
 * click hands back, and the tile pictures. The cases build a picker over the fixture's 1080 × 1500
 * canvas, fill it through SetUp and read the result back from the grid's children. The form factor
 * is shared state that the fixture puts back to phone before each test, so only the sizing case
 * sets it.
 */
#include <optional>
#include <string>
#include <vector>

#include "FiltersFixture.h"
#include "data/Experiences.h"
#include "menus/CategoryItem.h"
#include "menus/CategoryPicker.h"
#include "platform/ui/Button.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "store/RatioImage.h"

namespace lv::test {
namespace {

using FbDatabase::Experiences;
using FbDatabase::TagMeta;

class CategoryPickerTest : public FiltersFixture {
protected:
    CategoryPicker* Picker() { return PickerOver(canvas->GetObject()); }

    // Goes by the grid's child order, which is the order the tiles are shown in. Children waiting
    // to be destroyed are skipped, because after a second SetUp the old tiles may still hang under
    // the grid and would be counted with the new ones.
    static std::vector<CategoryItem*> Tiles(CategoryPicker* picker) {
        std::vector<CategoryItem*> tiles;
        for (Object* child : picker->grid->GetObject()->Children())
            if (!child->IsDestroyPending())
                if (auto* item = child->GetComponent<CategoryItem>()) tiles.push_back(item);
        return tiles;
    }
    static std::vector<std::string> Labels(CategoryPicker* picker) {
        std::vector<std::string> labels;
        for (auto* tile : Tiles(picker)) labels.push_back(tile->label->GetText());
        return labels;
    }
    // The names must differ, since a repeated name gets a single tile and the tile count would
    // then fall short of n.
    static std::vector<std::string> Names(int n) {
        std::vector<std::string> names;
        for (int i = 0; i < n; ++i) names.push_back("tag" + std::to_string(i));
        return names;
    }
};

TEST_F(CategoryPickerTest, TilesFillTheHeightUntilTheyReachTheMinimum) {
    // The expected height is 1500 divided by the number of rows, but at least 300. Ten tags on a
    // phone would get 150 each and are raised to 300; three tags in two columns need two rows,
    // hence 750. A lone headset tag keeps half the width.
    const struct {
        bool vr;
        int tags;
        float width, height;
    } cases[] = {
        {false, 3, 1080, 500},  // phone, one column: 1500 / 3
        {false, 10, 1080, 300}, // at least 300 high, the grid scrolls
        {true, 3, 540, 750},    // headset, two columns: two rows
        {true, 10, 540, 300},
        {true, 1, 540, 1500},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "vr " << c.vr << " tags " << c.tags);
        // Set before the picker is built and filled, so both steps see the form factor of this
        // case.
        BrandManager::SetFormFactor(c.vr);
        auto* picker = Picker();
        picker->SetUp(Experiences{}, Names(c.tags), {});
        EXPECT_EQ(picker->grid->ConstraintCount(), c.vr ? 2 : 1);
        EXPECT_FLOAT_EQ(picker->grid->CellSize().x, c.width);
        EXPECT_FLOAT_EQ(picker->grid->CellSize().y, c.height);
        EXPECT_EQ(Tiles(picker).size(), static_cast<size_t>(c.tags));
        // The cell size above is already right after SetUp, but the grid's own height is known
        // only once the layout has run.
        Ui::ForceLayout();
        const float gridHeight = picker->grid->GetRectTransform()->Size().y;
        // Ten headset tags make five rows of 300, exactly the 1500 available, so only the phone's
        // 3000 overflows. The half unit of slack below absorbs float rounding.
        const bool scrolls = c.tags == 10 && !c.vr;  // 10 rows of 300
        EXPECT_EQ(gridHeight > 1500.5f, scrolls) << gridHeight;
        // Removed at once, so the next case has the canvas to itself.
        Object::DestroyImmediate(picker->GetObject());
    }
}

TEST_F(CategoryPickerTest, PaddingIsTakenFromTheHeightAndAnEmptyListBuildsNothing) {
    auto* picker = Picker();
    // Has to come before SetUp, which works out the cell height from the padding it finds.
    picker->grid->SetPadding({0, 0, 60, 40});
    picker->SetUp(Experiences{}, Names(2), {});
    EXPECT_FLOAT_EQ(picker->grid->CellSize().y, 700);  // (1500 - 60 - 40) / 2
    picker->SetUp(Experiences{}, {}, {});
    Engine::Frame();
    EXPECT_TRUE(Tiles(picker).empty());
}

TEST_F(CategoryPickerTest, TilesFollowTheOrderOfTheirDescriptionsUndescribedLast) {
    Experiences catalogue;
    catalogue.TagDict.emplace();
    catalogue.TagDict->emplace("Sea", TagMeta{std::nullopt, std::nullopt, 2, false});
    catalogue.TagDict->emplace("Forest", TagMeta{std::nullopt, std::nullopt, 1, false});
    catalogue.TagDict->emplace("Sky", TagMeta{std::nullopt, std::nullopt, 1, false});
    auto* picker = Picker();
    // Sky precedes Forest because the list passed here names it first, although Forest was added
    // to the dictionary earlier. Without a description "All Scenes" gets no special place and
    // stays ahead of Night, as given.
    picker->SetUp(catalogue, {"All Scenes", "Sea", "Sky", "Night", "Forest", "Sea"}, {});
    // Equal orders keep the given order; a repeated name gets one tile.
    EXPECT_EQ(Labels(picker), (std::vector<std::string>{"Sky", "Forest", "Sea", "All Scenes", "Night"}));

    // A new set-up replaces every tile.
    picker->SetUp(catalogue, {"Night"}, {});
    Engine::Frame();
    EXPECT_EQ(Labels(picker), std::vector<std::string>{"Night"});
}

TEST_F(CategoryPickerTest, ClickPassesTheTagOrNothingForAllAndHidesThePicker) {
    Experiences catalogue;
    catalogue.TagDict.emplace();
    catalogue.TagDict->emplace("All Scenes", TagMeta{std::nullopt, std::nullopt, 0, true});
    // The empty string stands for the pass that clicks "All Scenes", where the callback must
    // receive no tag at all.
    for (const char* expected : {"Sea", ""}) {
        SCOPED_TRACE(expected);
        auto* picker = Picker();
        std::vector<std::optional<std::string>> picked;
        // The callback holds a reference to this pass's vector, so the picker is destroyed at the
        // end of the pass, before the vector goes.
        picker->SetUp(catalogue, {"Sea", "All Scenes"}, [&](std::optional<std::string> tag) { picked.push_back(tag); });
        Engine::Frame();
        const auto tiles = Tiles(picker);
        ASSERT_EQ(tiles.size(), 2u);
        CategoryItem* tile = std::string(expected).empty() ? tiles[0] : tiles[1];  // "All Scenes" sorts first
        ASSERT_TRUE(Ui::Click(tile->button->GetObject()).clicked);
        ASSERT_EQ(picked.size(), 1u);
        if (std::string(expected).empty()) EXPECT_EQ(picked[0], std::nullopt);
        else EXPECT_EQ(picked[0], std::optional<std::string>(expected));
        EXPECT_FALSE(picker->GetObject()->ActiveSelf());
        picker->Show();
        EXPECT_TRUE(picker->GetObject()->ActiveSelf());
        Object::DestroyImmediate(picker->GetObject());
    }
}

TEST_F(CategoryPickerTest, TileImagesComeFromTheCacheWithTheDefaultTextureOtherwise) {
    Experiences catalogue;
    catalogue.TagDict.emplace();
    catalogue.TagDict->emplace("Sea", TagMeta{Png("sea.png", 60, 30), std::nullopt, 1, false});
    catalogue.TagDict->emplace("Broken", TagMeta{std::string("file:///nonexistent/broken.png"), std::nullopt, 2, false});
    auto* picker = Picker();
    picker->SetUp(catalogue, {"Sea", "Broken", "Plain"}, {});
    const auto tiles = Tiles(picker);
    ASSERT_EQ(tiles.size(), 3u);
    // Plain has no description and so no picture of its own, which makes its tile show the default
    // texture right away.
    const TexturePtr fallback = tiles[2]->defaultTexture;
    ASSERT_TRUE(fallback);
    EXPECT_EQ(tiles[2]->image->Texture(), fallback);
    // Pictures arrive over later frames, so the texture may still be null at first. The width of
    // 60 tells the loaded file from the default.
    ASSERT_TRUE(Engine::RunUntil([&] {
        const TexturePtr t = tiles[0]->image->Texture();
        return t && t->width == 60 && tiles[1]->image->Texture() == tiles[1]->defaultTexture;
    }));
    EXPECT_EQ(tiles[0]->image->Texture()->height, 30);
}

}  // namespace
}  // namespace lv::test
