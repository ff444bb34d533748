// The catalogue screens driven through their real layout: steps, filters, back, play.
#include "MenusFixture.h"

#include "layout/VideoSceneLayout.h"
#include "menus/TagContainer.h"
#include "menus/TagToggle.h"
#include "platform/render/Renderer.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/DrawList.h"
#include "platform/ui/Image.h"
#include "store/RatioImage.h"
#include "menus/mobileBackController.h"
#include "playback/AudioVisualPlayer.h"

using namespace lv;
using namespace lv::test;

namespace {
using Strings = std::vector<std::string>;
// Compared whole with the screen's status line, so a text changed on the screen has to be changed
// here too. The status is how the tests tell which step the screen is on.
constexpr const char* kScene = "What type of scene are you looking for?";
constexpr const char* kVideo = "Step 1: Choose a video";
constexpr const char* kBenefits = "What type of benefits are you looking for?";
constexpr const char* kAudio = "Step 2: Choose an audio track";
constexpr const char* kGuide = "Optional step: Choose a guided meditation track";
constexpr const char* kConfirm = "Step 3: Confirm";
}  // namespace

class SceneConstructorTest : public MenusFixture {
protected:
    // Video, music and guide picked through clicks, on the scenic screen.
    void PickAll(const std::string& video, const std::string& videoTile, const std::string& guide) {
        // The clicks must keep this order, as each one opens the list the next one clicks in. The
        // video has to belong to the category on videoTile, or it has no card. An empty guide
        // leaves out the last click, for a video such as v-b where the summary follows the music
        // directly.
        ClickTile(videoTile);
        ClickCard(video);
        ClickTile("Calm");
        ClickCard("m-calm");
        if (!guide.empty()) ClickCard(guide);
    }
};

TEST_F(SceneConstructorTest, OpensOnTheVideoCategoriesWithAllScenesLast) {
    Build(true);
    EXPECT_EQ(Status(), kScene);
    EXPECT_TRUE(PickerShown());
    EXPECT_EQ(Tiles(), (Strings{"A", "B", "All Scenes"}));
    EXPECT_TRUE(Cards().empty());
    // The filter button has no use while the categories themselves are on show; it appears with
    // the list of videos, as the next test checks.
    EXPECT_FALSE(screen->tagButtonContainer->ActiveSelf());
}

TEST_F(SceneConstructorTest, ACategoryListsItsItemsByOrderAndShowsTheTagButton) {
    Build(true);
    ClickTile("A");
    EXPECT_EQ(Status(), kVideo);
    EXPECT_FALSE(PickerShown());
    // v-ab carries both tags, so it appears under A here and under B in later tests, each time
    // ahead of the single-tag video. v-b has no tag A and stays out.
    EXPECT_EQ(Cards(), (Strings{"v-ab", "v-a"}));
    EXPECT_TRUE(screen->tagButtonContainer->ActiveSelf());
}

// With no tag descriptions marked IsAll, and with "All Scenes" marked so: both mean every
// video tag, so only the untagged video stays out.
TEST_F(SceneConstructorTest, AllScenesFiltersByEveryVideoTag) {
    for (bool marked : {false, true}) {
        std::string catalogue = kMenusCatalogue;
        if (marked) {
            const std::string from = R"("TagDict": {)";
            // The opening of TagDict is put back with one more entry behind it; the trailing comma
            // joins that entry to the ones already there. If the text is not in the catalogue,
            // find gives npos and replace throws std::out_of_range, so the marked pass cannot
            // quietly run on an unmarked catalogue.
            catalogue.replace(catalogue.find(from), from.size(), from + R"( "All Scenes": {"Order": 9, "IsAll": true},)");
        }
        Build(true, false, catalogue);
        ClickTile("All Scenes");
        // The tile stands for the tags A and B and is not a tag itself: its own name must not get
        // into contentTags, marked or not.
        EXPECT_EQ(screen->contentTags, (Strings{"A", "B"})) << marked;
        EXPECT_EQ(Cards(), (Strings{"v-ab", "v-a", "v-b"})) << marked;
        // gtest sets the fixture up just once per test, so the second pass needs its own fresh
        // one. Ending on SetUp leaves a live fixture for the TearDown that gtest runs at the end.
        TearDown();
        SetUp();
    }
}

TEST_F(SceneConstructorTest, WithoutAnyTagsTheListComesAtOnceWithTheUntaggedItems) {
    // x is written first but has Order 2, so y with Order 1 leads the list. Neither video has
    // tags, which leaves no category to choose and makes step 1 the opening screen.
    Build(false, false, R"({"VideoDict": {"x": {"Title": "X", "Order": 2}, "y": {"Title": "Y", "Order": 1}},
                           "AudioDict": {"m": {"Title": "M"}}})");
    EXPECT_EQ(Status(), kVideo);
    EXPECT_FALSE(PickerShown());
    EXPECT_FALSE(screen->tagButtonContainer->ActiveSelf());
    EXPECT_EQ(Cards(), (Strings{"y", "x"}));
    // Music without tags: the picker still comes first, with no tiles.
    ClickCard("x");
    EXPECT_EQ(Status(), kBenefits);
    EXPECT_TRUE(PickerShown());
    EXPECT_TRUE(Tiles().empty());
}

TEST_F(SceneConstructorTest, SwitchingEveryTagOffListsOnlyTheUntaggedItems) {
    Build(true);
    ClickTile("A");
    Click(screen->tagButton->GetObject());
    EXPECT_EQ(Status(), SceneConstructor::BrowseByCategory);
    ASSERT_NE(Switch("B"), nullptr);
    // Entering through A leaves B switched off, so this click adds B: v-b joins v-ab and v-a
    // without the panel being closed first.
    Click(Switch("B")->GetObject());
    EXPECT_EQ(Cards(), (Strings{"v-ab", "v-a", "v-b"}));
    Click(Switch("A")->GetObject());
    Click(Switch("B")->GetObject());
    // An empty list is not the same as no value. With an empty list the untagged v-0 is listed; no
    // value means that no category has been chosen yet, the state AHiddenScreenIgnoresBack checks
    // for.
    EXPECT_EQ(screen->contentTags, Strings{});
    EXPECT_EQ(Cards(), (Strings{"v-0"}));
    // The prompt stays while the panel is open and comes back with Done.
    EXPECT_EQ(Status(), SceneConstructor::BrowseByCategory);
    Click(screen->tagDoneButton->GetObject());
    EXPECT_EQ(Status(), kVideo);
}

TEST_F(SceneConstructorTest, TheStepsFollowThePicksUpToTheSummary) {
    Build(true);
    ClickTile("B");
    ClickCard("v-ab");
    EXPECT_EQ(Status(), kBenefits);
    EXPECT_EQ(Tiles(), (Strings{"Calm", "Sleep"}));
    ClickTile("Sleep");
    EXPECT_EQ(Status(), kAudio);
    EXPECT_EQ(Cards(), (Strings{"m-sleep"}));
    ClickCard("m-sleep");
    EXPECT_EQ(Status(), kGuide);
    // The no-guide entry first, then guides of equal order in catalogue order.
    EXPECT_EQ(Cards(), (Strings{"@noguide", "g-2", "g-1"}));
    ClickCard("g-1");
    EXPECT_EQ(Status(), kConfirm);
    EXPECT_FALSE(screen->itemPicker->ActiveSelf());
    // The summary takes the place of the item picker, so its texts are read once the last pick has
    // brought up step 3. They show the titles and the length of the picked items, not their ids.
    SceneResult* result = screen->sceneResult.Get();
    EXPECT_EQ(Ui::VisibleText(result->videoName->GetObject()), "Video AB");
    EXPECT_EQ(Ui::VisibleText(result->videoLength->GetObject()), "2:00");
    EXPECT_EQ(Ui::VisibleText(result->musicName->GetObject()), "Sleep Music");
    EXPECT_EQ(Ui::VisibleText(result->guideName->GetObject()), "Guide One");
    EXPECT_TRUE(Ui::IsVisible(result->guideBlock.Get()));
}

TEST_F(SceneConstructorTest, TheNoGuideEntryCountsAsAPickAndHidesTheGuideBlock) {
    Build(true);
    // "@noguide" is clicked like a guide card. It has to be recorded as an answer, since a guide
    // that is merely missing would keep the screen on the optional step.
    PickAll("v-a", "A", "@noguide");
    EXPECT_EQ(Status(), kConfirm);
    EXPECT_FALSE(Ui::IsVisible(screen->sceneResult->guideBlock.Get()));
}

TEST_F(SceneConstructorTest, BackUndoesOneLevelAtATime) {
    Build(true);
    PickAll("v-a", "A", "g-1");
    // Status and card count after each press, starting from the summary. 3 is the no-guide entry
    // with g-2 and g-1, 1 is m-calm, 2 is v-ab and v-a under A; the two zeros are the category
    // pickers, which show tiles and no cards.
    const std::pair<const char*, size_t> expected[] = {
        {kGuide, 3}, {kAudio, 1}, {kBenefits, 0}, {kVideo, 2}, {kScene, 0}};
    for (const auto& [status, cards] : expected) {
        ASSERT_TRUE(BackController::OnBack());
        // Cards come in one per frame, so the refilled list must be complete before it is counted.
        Settle();
        EXPECT_EQ(Status(), status);
        EXPECT_EQ(Cards().size(), cards) << status;
    }
}

TEST_F(SceneConstructorTest, ADisallowedGuideSkipsTheGuideStepBothWays) {
    Build(true);
    PickAll("v-b", "B", "");
    EXPECT_EQ(Status(), kConfirm);
    EXPECT_FALSE(screen->GuideAllowed());
    EXPECT_FALSE(Ui::IsVisible(screen->sceneResult->guideBlock.Get()));
    // Back from the summary must pass over the guide step too. It lands on the music list and
    // clears the music pick; stopping at a guide step that v-b does not have would leave nothing
    // to undo there.
    ASSERT_TRUE(BackController::OnBack());
    Settle();
    EXPECT_EQ(Status(), kAudio);
    EXPECT_EQ(screen->picked.Audio, nullptr);
}

TEST_F(SceneConstructorTest, BackAtTheFirstLevelLeavesTheKeyToTheHeadset) {
    Build(true);
    // Checks that a handler is installed before calling it, so that the false on the next line is
    // the screen's own answer: nothing left to undo, key not taken.
    ASSERT_TRUE(BackController::OnBack);
    EXPECT_FALSE(BackController::OnBack());
    EXPECT_EQ(Status(), kScene);
}

TEST_F(SceneConstructorTest, BackAtTheFirstLevelOnAPhoneGoesHomeAndTakesTheKey) {
    Object* nav = Object::Create("Navigation");
    auto* states = nav->AddComponent<mobileStates>();
    // The phone's navigation must exist and stand on the scenic state before the press, so that
    // the change to home can be seen. Unlike on the headset, Back returns true here.
    states->appState(mbStates::scenicVideo);
    Build(false);
    EXPECT_TRUE(BackController::OnBack());
    EXPECT_EQ(states->currentState, mbStates::home);
}

TEST_F(SceneConstructorTest, AHiddenScreenIgnoresBack) {
    Build(true);
    ClickTile("A");
    // Category A is chosen, so a visible screen would have a level to undo. The false therefore
    // comes from the screen being inactive, not from being at the first level.
    screen->GetObject()->SetActive(false);
    EXPECT_FALSE(BackController::OnBack());
    // Shown again it starts over.
    screen->GetObject()->SetActive(true);
    Settle();
    EXPECT_EQ(Status(), kScene);
    EXPECT_FALSE(screen->contentTags.has_value());
}

// The summary's video button clears only the video; a new video that takes no guide drops
// the guide from the summary and from play.
TEST_F(SceneConstructorTest, ChangingTheVideoKeepsMusicAndGuideWhileAllowed) {
    Object* app = Object::Create("App");
    // The playback services sit on an object that outlives a scene load, and they are in place
    // before the screen is built and play is clicked.
    app->DontDestroyOnLoad();
    BuildPlaybackServices(app);
    Build(true);
    PickAll("v-ab", "B", "g-2");
    Click(screen->sceneResult->videoButton->GetObject());
    EXPECT_EQ(Status(), kVideo);
    // The category chosen at the start still filters the list: v-ab and v-b are the videos of B.
    // Music and guide are still picked, so one click on a card leads straight back to the summary.
    EXPECT_EQ(Cards(), (Strings{"v-ab", "v-b"}));
    ClickCard("v-ab");
    EXPECT_EQ(Status(), kConfirm);
    EXPECT_EQ(screen->picked.Guide->Id, "g-2");
    Click(screen->sceneResult->videoButton->GetObject());
    ClickCard("v-b");
    EXPECT_EQ(Status(), kConfirm);
    // v-b takes no guide, so g-2 picked earlier must count neither in the summary nor in what play
    // hands over.
    EXPECT_FALSE(Ui::IsVisible(screen->sceneResult->guideBlock.Get()));

    Click(screen->sceneResult->playButton->GetObject());
    EXPECT_EQ(events, Strings{"SCENIC_PLAY"});
    AudioVisualPlayer* player = AudioVisualPlayer::Instance.Get();
    ASSERT_NE(player, nullptr);
    // Both must hold a value before their Ids are read below. The ASSERT ends the test here, since
    // reading through an empty optional is undefined.
    ASSERT_TRUE(player->CurrentVideo && player->CurrentAudio);
    EXPECT_EQ(player->CurrentVideo->Id, "v-b");
    EXPECT_EQ(player->CurrentAudio->Id, "m-calm");
    EXPECT_FALSE(player->CurrentGuide.has_value());
}

TEST_F(SceneConstructorTest, PlayHandsVideoMusicAndGuideToThePlayer) {
    Object* app = Object::Create("App");
    app->DontDestroyOnLoad();
    BuildPlaybackServices(app);
    Build(false);
    PickAll("v-a", "A", "g-1");
    Click(screen->sceneResult->playButton->GetObject());
    AudioVisualPlayer* player = AudioVisualPlayer::Instance.Get();
    ASSERT_NE(player, nullptr);
    ASSERT_TRUE(player->CurrentVideo && player->CurrentAudio && player->CurrentGuide);
    EXPECT_EQ(player->CurrentVideo->Id, "v-a");
    EXPECT_EQ(player->CurrentAudio->Id, "m-calm");
    EXPECT_EQ(player->CurrentGuide->Id, "g-1");
    // The comparison covers the whole list, so a second event from the same click would fail it as
    // well.
    EXPECT_EQ(events, Strings{"SCENIC_PLAY"});
}

TEST_F(SceneConstructorTest, AGuideWithoutAMediaAddressIsNoGuideForTheSummaryAndThePlayer) {
    Object* app = Object::Create("App");
    app->DontDestroyOnLoad();
    BuildPlaybackServices(app);
    std::string catalogue = kMenusCatalogue;
    const std::string url = R"("Url": "https://example.invalid/g1.mp3")";
    // Swaps the address inside the shared catalogue text and leaves the rest of g-1 alone, so its
    // card can still be clicked. The searched text has to match the fixture's catalogue to the
    // letter, or replace throws.
    catalogue.replace(catalogue.find(url), url.size(), R"("Url": "")");
    Build(false, false, catalogue);
    PickAll("v-a", "A", "g-1");
    EXPECT_FALSE(Ui::IsVisible(screen->sceneResult->guideBlock.Get()));
    Click(screen->sceneResult->playButton->GetObject());
    AudioVisualPlayer* player = AudioVisualPlayer::Instance.Get();
    ASSERT_NE(player, nullptr);
    ASSERT_TRUE(player->CurrentVideo && player->CurrentAudio);
    EXPECT_FALSE(player->CurrentGuide.has_value());
    EXPECT_FLOAT_EQ(player->CurrentMaxAudioVolume(), AudioVisualPlayer::MaxAudioVolume);  // not capped for a guide
}

TEST_F(SceneConstructorTest, TheInteractiveScreenHasNoGuideStepAndStartsTheLoader) {
    Build(true, true);
    EXPECT_EQ(Status(), kScene);
    ClickTile("B");
    EXPECT_EQ(Status(), kVideo);
    EXPECT_EQ(Cards(), (Strings{"i-2"}));
    ClickCard("i-2");
    ClickTile("Calm");
    ClickCard("m-calm");
    // The summary comes right after the music, with no "@noguide" click in between: the guide step
    // is left out altogether, not answered for the user.
    EXPECT_EQ(Status(), kConfirm);
    EXPECT_FALSE(Ui::IsVisible(screen->sceneResult->guideBlock.Get()));
    Click(screen->sceneResult->playButton->GetObject());
    // Here play leaves its choice with InteractiveLoader instead of AudioVisualPlayer: the content
    // as a whole, the music by its id.
    ASSERT_TRUE(InteractiveLoader::Selected());
    EXPECT_EQ(InteractiveLoader::Selected()->Id, "i-2");
    EXPECT_EQ(InteractiveLoader::SelectedAudioId(), "m-calm");
    EXPECT_EQ(events, Strings{"INTERACTIVE_PLAY"});
}

// Grid geometry: headset W / columns − spacing; phone W / columns − paddings, music rows
// with half the right padding back and a 78-unit overlap.
TEST(SceneConstructorGrid, CellSizesPerDeviceAndList) {
    // The cases worked out for a width of 1080. Phone, two columns: 540 − 80 + 20 = 480, and with
    // a right padding of 45, 540 − 85 + 22 = 477. Phone, one column: 1080 − 80 = 1000, with no
    // half padding added. Headset: 360 − 20 = 340 and 216 − 20 = 196. A headset case expects no
    // vertical value at all.
    struct Case {
        bool vr;
        int columns;
        float height;
        RectOffset padding;
        Vec2 spacing;
        Vec2 cell;
        std::optional<float> vertical;
    } cases[] = {
        {false, 2, 700, {40, 40, 0, 0}, {10, 30}, {480, 700}, -78.f},
        {false, 2, 700, {40, 45, 0, 0}, {0, 0}, {477, 700}, -78.f},  // 45 / 2 counts as 22
        {false, 1, 580, {40, 40, 0, 0}, {10, 30}, {1000, 580}, 0.f},
        {true, 3, 400, {20, 20, 0, 0}, {20, 20}, {340, 400}, std::nullopt},
        {true, 5, 500, {20, 20, 0, 0}, {20, 20}, {196, 500}, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto g = SceneConstructor::ComputeGrid(c.vr, c.columns, c.height, 1080, c.padding, c.spacing);
        EXPECT_FLOAT_EQ(g.cellSize.x, c.cell.x) << c.vr << " " << c.columns;
        EXPECT_FLOAT_EQ(g.cellSize.y, c.cell.y);
        // Compared as optionals: nullopt equals just nullopt, so a headset result of 0 would fail
        // even though 0 is a valid phone value.
        EXPECT_EQ(g.verticalSpacing, c.vertical);
    }
}

TEST_F(SceneConstructorTest, APhoneMusicGridIs480WideAndOverlapsRows) {
    Build(false);
    ClickTile("A");
    // One grid serves both lists, so each step has to set columns, cell size and vertical spacing
    // again. The 1000 and 480 below are the one-column and two-column phone cases worked out in
    // the grid test above.
    GridLayoutGroup* grid = screen->grid.Get();
    EXPECT_EQ(grid->ConstraintCount(), SceneConstructor::VideoColumnsMobile);
    EXPECT_FLOAT_EQ(grid->CellSize().x, 1000);
    EXPECT_FLOAT_EQ(grid->Spacing().y, 0);
    ClickCard("v-a");
    ClickTile("Calm");
    EXPECT_EQ(grid->ConstraintCount(), SceneConstructor::AudioColumnsMobile);
    EXPECT_FLOAT_EQ(grid->CellSize().x, 480);
    EXPECT_FLOAT_EQ(grid->CellSize().y, 700);
    EXPECT_FLOAT_EQ(grid->Spacing().y, -78);
}

TEST_F(SceneConstructorTest, CardsArriveOnePerFrameAndANewFillStartsEmpty) {
    Build(true);
    ClickTile("All Scenes");  // Settle lets the fill finish
    EXPECT_EQ(Cards().size(), 3u);
    screen->CheckPicks();  // the same step again: the grid is emptied and filled anew
    EXPECT_TRUE(Cards().empty());
    Engine::Frame();
    // The count after one frame is not fixed here, only the step from one frame to the next. It
    // must be below 3, or there would be no card left to arrive in the second frame.
    const size_t first = Cards().size();
    Engine::Frame();
    EXPECT_LT(first, 3u);
    EXPECT_EQ(Cards().size(), first + 1);
}

// The catalogue read again mid-visit (a new copy): picks from the old copy stay valid.
TEST_F(SceneConstructorTest, PicksSurviveACatalogueReload) {
    Build(true);
    ClickTile("A");
    ClickCard("v-a");
    // Drops the loaded catalogue while v-a is already picked, so the music and guide lists below
    // come from a new copy.
    Database::ResetExperiences();
    ClickTile("Calm");
    // The lists may need more frames than usual after the reload, so wait for the step and its
    // cards before clicking. The guide list is awaited with all its 3 cards, as g-2 is not the
    // first to arrive.
    ASSERT_TRUE(Engine::RunUntil([&] { return Status() == kAudio && !Cards().empty(); }));
    Settle();
    ClickCard("m-calm");
    ASSERT_TRUE(Engine::RunUntil([&] { return Status() == kGuide && Cards().size() == 3; }));
    ClickCard("g-2");
    EXPECT_EQ(Status(), kConfirm);
    EXPECT_EQ(Ui::VisibleText(screen->sceneResult->videoName->GetObject()), "Video A");
    // Reads the video through the pick itself, long after its catalogue was dropped; a pick that
    // merely pointed into that catalogue would be left dangling.
    EXPECT_EQ(screen->picked.Content->Title, "Video A");
}

TEST_F(SceneConstructorTest, TheFilterPanelIsAnOpaqueListOfLabelledSwitchesOverTheGrid) {
    Renderer::InstallTextMeasurer();  // the real font metrics, as in the app
    for (const bool vr : {true, false}) {
        // Each pass, the first included, closes the open fixture and starts a new one. That gives
        // both devices a clean screen and leaves one fixture for gtest to tear down.
        TearDown();
        SetUp();
        Build(vr);
        ClickTile("A");
        ASSERT_FALSE(Cards().empty());
        ASSERT_TRUE(Ui::Click(screen->tagButton->GetObject()).clicked) << vr;
        Settle();
        // The rectangles below are read straight from the layout, which has to be up to date after
        // the panel opened.
        Ui::ForceLayout();
        TagContainer* tags = screen->tagContainer.Get();
        Object* panel = tags->GetObject();
        ASSERT_TRUE(tags->IsShown()) << vr;

        // Opaque, and drawn over the grid: no card title shows through it.
        const Image* face = panel->GetComponent<Image>();
        ASSERT_NE(face, nullptr);
        // The image's own alpha times that of the groups above it: a half-faded group over a solid
        // image would give 0.5 and let the cards shine through.
        EXPECT_FLOAT_EQ(face->color.a * CanvasGroup::EffectiveAlpha(panel), 1) << vr;
        std::vector<DrawItem> drawn;
        CollectDrawList(canvas, drawn);
        // The place in the draw list is the paint order, later over earlier. A title that is not
        // drawn gets −1 and so passes as lying under the panel; a panel face that is not drawn
        // gets −1 too, and then no title can be below it.
        auto order = [&](const Graphic* g) {
            for (size_t i = 0; i < drawn.size(); ++i)
                if (drawn[i].graphic == g) return static_cast<int>(i);
            return -1;
        };
        const Rect over = panel->GetComponent<RectTransform>()->CanvasRect();
        for (ContentItem* card : screen->Cards()) {
            const Rect title = card->nameText->GetRectTransform()->CanvasRect();
            // Titles that do not overlap the panel are skipped, as their paint order does not
            // matter. Touching edges do not count as an overlap.
            if (title.xMax() > over.xMin() && title.xMin() < over.xMax() && title.yMax() > over.yMin() && title.yMin() < over.yMax())
                EXPECT_LT(order(card->nameText.Get()), order(face)) << vr << " " << card->nameText->GetText();
        }

        // Each row: icon, name and switch side by side, none over another, the name in full.
        auto disjoint = [](const Rect& a, const Rect& b) {
            // Being apart on one axis is enough. Half a unit of overlap is forgiven for rounding:
            // an edge at 100.4 against one starting at 100 still passes.
            return a.xMax() <= b.xMin() + 0.5f || b.xMax() <= a.xMin() + 0.5f || a.yMax() <= b.yMin() + 0.5f ||
                   b.yMax() <= a.yMin() + 0.5f;
        };
        ASSERT_FALSE(tags->tagToggles.empty());
        for (const auto& [name, handle] : tags->tagToggles) {
            TagToggle* t = handle.Get();
            ASSERT_NE(t, nullptr);
            const Rect row = t->GetObject()->GetComponent<RectTransform>()->CanvasRect();
            const Rect label = t->label->GetRectTransform()->CanvasRect();
            const Rect track = t->GetObject()->Find("Track")->GetComponent<RectTransform>()->CanvasRect();
            const Rect knob = t->knob->GetRectTransform()->CanvasRect();
            EXPECT_TRUE(disjoint(label, track)) << name;
            // Where a tag's icon goes (these tags have none: it is hidden, its place stays).
            EXPECT_TRUE(disjoint(label, t->icon->GetObject()->Parent()->GetComponent<RectTransform>()->CanvasRect())) << name;
            for (const Rect& r : {label, track})
                EXPECT_TRUE(r.xMin() >= row.xMin() && r.xMax() <= row.xMax() && r.yMin() >= row.yMin() && r.yMax() <= row.yMax())
                    << name;
            EXPECT_TRUE(knob.xMin() >= track.xMin() - 0.5f && knob.xMax() <= track.xMax() + 0.5f) << name << ": the knob on its track";
            // The width the text asks for must fit the label, or a long name would be cut or
            // wrapped.
            EXPECT_LE(t->label->PreferredTextSize().x, label.width) << name;
            EXPECT_EQ(t->label->GetText(), name);
        }
        // A click anywhere on a row, its name too, switches it.
        TagToggle* b = tags->tagToggles.begin()->second.Get();
        const bool was = b->IsOn();
        EXPECT_TRUE(Ui::Click(b->label->GetObject()).clicked) << vr;
        EXPECT_NE(b->IsOn(), was) << vr;
    }
}
