// The item card: title, loading indicator until the thumbnail answer, click, selection.
#include "MenusFixture.h"

#include "platform/image/Texture.h"
#include "store/RatioImage.h"
#include "store/ImageDownloader.h"

using namespace lv;
using namespace lv::test;

// Holds one headset card made from the video template and an item to show. The card is left
// unfilled, because each test chooses between SetUp and SetUpSelectable.
class ContentItemTest : public MenusFixture {
protected:
    ContentItem* card = nullptr;
    FbDatabase::Content item;

    void SetUp() override {
        MenusFixture::SetUp();
        BrandManager::SetFormFactor(true);
        Object::Create("App")->AddComponent<ImageDownloader>();
        canvas = Ui::CreateCanvas("Canvas");
        card = Template::Find(kVideoItemTemplate).Instantiate<ContentItem>(canvas->GetObject());
        ASSERT_NE(card, nullptr);
        // The click tests need the card to have an area of its own.
        Ui::RectOf(card->GetObject())->SetSizeDelta({400, 300});
        item.Id = "x-1";
        item.Title = "Lake";
        item.Hash = "x-1";
    }
    // The packaged thumbnail of the item.
    void PackThumbnail() {
        // The file name matches the item's Id and Hash, which are both "x-1".
        const std::filesystem::path p = std::filesystem::path(Database::StaticThumbPath()) / "x-1.jpg";
        std::filesystem::create_directories(p.parent_path());
        // The bytes are PNG despite the .jpg name, so loading has to go by content. The width of 8
        // identifies this picture later.
        ASSERT_TRUE(Texture::Solid(8, 4, 0x336699ffu)->SavePng(p.string()));
    }
};

TEST_F(ContentItemTest, ShowsTheTitleAndLoadsUntilTheThumbnailIsThere) {
    // Written before the card is set up, so the file exists when the card looks for it.
    PackThumbnail();
    int clicks = 0;
    card->SetUp(item, [&] { ++clicks; });
    EXPECT_EQ(Ui::VisibleText(card->nameText->GetObject()), "Lake");
    EXPECT_EQ(card->GetObject()->Name(), "x-1");
    EXPECT_TRUE(card->loadingIndicator->ActiveSelf());
    EXPECT_FALSE(card->preview->ActiveSelf());
    // The indicator goes off once the thumbnail request is answered, which alone does not prove a
    // picture came; the texture is therefore checked separately.
    ASSERT_TRUE(Engine::RunUntil([&] { return !card->loadingIndicator->ActiveSelf(); }));
    ASSERT_NE(card->thumbnail->Texture(), nullptr);
    EXPECT_EQ(card->thumbnail->Texture()->width, 8);
    ASSERT_TRUE(Ui::Click(card->GetObject()).clicked);
    EXPECT_EQ(clicks, 1);
}

TEST_F(ContentItemTest, ASelectableCardFlipsItsMarkerAndReportsTheNewState) {
    std::vector<bool> reported;
    // Starts selected. Setting the state here does not call the handler, so the list ends up with
    // just the two clicks: false, then true.
    card->SetUpSelectable(item, true, [&](bool on) { reported.push_back(on); });
    EXPECT_FALSE(card->buttonIcon->ActiveSelf());
    EXPECT_TRUE(card->Selected());
    ASSERT_TRUE(Ui::Click(card->GetObject()).clicked);
    EXPECT_FALSE(card->Selected());
    ASSERT_TRUE(Ui::Click(card->GetObject()).clicked);
    EXPECT_TRUE(card->Selected());
    EXPECT_EQ(reported, (std::vector<bool>{false, true}));
    // Without a handler the marker still flips.
    ContentItem* other = Template::Find(kAudioItemTemplate).Instantiate<ContentItem>(canvas->GetObject());
    Ui::RectOf(other->GetObject())->SetSizeDelta({200, 200});
    // Starts unselected with an empty handler, so the card must check for one before calling it; a
    // single click then selects.
    other->SetUpSelectable(item, false, {});
    ASSERT_TRUE(Ui::Click(other->GetObject()).clicked);
    EXPECT_TRUE(other->Selected());
}
