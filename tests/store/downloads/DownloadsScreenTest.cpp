// The downloads screen as the main scene lays it out, over a small catalogue and a store on
// a scratch folder, the downloads served by a loopback server of the test's own.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "data/Database.h"
#include "data/LocalMetadata.h"
#include "layout/CatalogueTemplates.h"
#include "layout/DownloadsLayout.h"
#include "layout/Widgets.h"
#include "menus/CatalogueFixture.h"
#include "menus/CategoryPicker.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Object.h"
#include "platform/engine/Time.h"
#include "platform/http/LoopbackServer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/Ui.h"
#include "shell/BrandManager.h"
#include "shell/PopUpController.h"
#include "store/ContentDownloader.h"
#include "store/ImageDownloader.h"
#include "store/RatioImage.h"
#include "store/downloads/DownloadManager.h"
#include "store/downloads/DownloadableItem.h"
#include "store/downloads/FormatVersion.h"

using namespace lv;
using namespace lv::test;
namespace fs = std::filesystem;

namespace {

// Two videos of one version (listed by title), a newer one, music in two categories, a
// guide, and an item of version 0.
constexpr const char* kCatalogue = R"({
  "VideoDict": {
    "v-b":   {"Title": "beta video", "Version": 1700000000, "Size": 120, "Url": "URL/v-b", "ThumbnailUrl": "URL/t"},
    "v-a":   {"Title": "Alpha video", "Version": 1700000000, "Size": 100, "Url": "URL/v-a", "ThumbnailUrl": "URL/t"},
    "v-new": {"Title": "Newest video", "Version": 1800000000, "Size": 80, "Url": "URL/slow", "ThumbnailUrl": "URL/t",
              "Hash": "v-new"},
    "v-zero": {"Title": "Unversioned", "Version": 0, "Size": 1}
  },
  "AudioDict": {
    "m-calm":  {"Title": "Calm Music", "Version": 1600000000, "Tags": ["Calm"]},
    "m-sleep": {"Title": "Sleep Music", "Version": 1600000001, "Tags": ["Sleep"]}
  },
  "GuideDict": {"g-1": {"Title": "Guide One", "Version": 1500000000}},
  "TagDict": {"Calm": {"Order": 1}, "Sleep": {"Order": 2}}
})";

// Holds what the tests share: a loopback server, a gate that holds back its slow route, and the
// screen. SetUp starts the server, and Build then lays out the screen, so files that must exist
// beforehand are written between the two. After Build the tests act through clicks, toggles and
// files in the store, and read the rows back through Row and Listed.
class DownloadsScreenTest : public CatalogueFixture {
protected:
    void SetUp() override {
        Engine::Reset();
        Time::UseSimulated(1.f / 72.f);
        UseScratchPaths();
        BrandManager::ResetForTests();
        RegisterCategoryItemTemplate();
        RegisterDownloadableItemTemplate();
        RegisterCSSyncPopupTemplate();
        Ui::SetScreenSize({1080, 1920});
        // Answers for the addresses /v-a, /v-b and /t, with the captured name in the body, so /v-a
        // yields "bytes of v-a". The newest video points at /slow instead, which has its own route
        // below.
        server.server.Get(R"(/(v-\w+|t))", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content("bytes of " + req.matches[1].str(), "application/octet-stream");
        });
        // Announces 4000 bytes, but the gate decides how many go out, so a test can stop a
        // transfer part of the way and look at the row while it runs.
        server.server.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content_provider(4000, "application/octet-stream", gate.Provider('s'));
        });
        ASSERT_TRUE(server.Start());
    }
    void TearDown() override {
        // Opens the gate for the full 4000 bytes before the server stops, so a transfer still held
        // back has nothing left to wait for.
        gate.Release(4000);
        Engine::Reset();
        BrandManager::ResetForTests();
        Paths::Reset();
        server.Stop();
    }

    // Needs the server running, because its address goes into the catalogue. Returns once every
    // row exists, so tests can use Row without a null check.
    void Build(bool vr = false) {
        BrandManager::SetFormFactor(vr);
        std::string catalogue = kCatalogue;
        // The server's address is known only at run time, so "URL/v-b" becomes the server's own
        // address for /v-b here. Each search begins again at the front, so the loop ends only
        // because the replacement contains no "URL/".
        for (size_t at; (at = catalogue.find("URL/")) != std::string::npos;) catalogue.replace(at, 4, server.Url("/"));
        WriteCatalogue(catalogue);
        Object* app = Object::Create("App");
        app->AddComponent<ContentDownloader>();
        app->AddComponent<ImageDownloader>();
        canvas = Ui::CreateCanvas("Canvas");
        canvas->SetScaleMode(ScaleMode::ScaleWithScreenSize);
        canvas->SetReferenceResolution({1080, 1920});
        {
            BuildScope scope;
            Object* panel = widgets::Group(canvas->GetObject(), "Downloads");
            screen = BuildDownloadsScreen(panel);
        }
        // Seven catalogue entries (four videos, two pieces of music, one guide) and the tutorial
        // make eight rows. An entry added to the catalogue must raise this number too, or every
        // test that calls Build fails here.
        ASSERT_TRUE(Engine::RunUntil([&] { return screen->Rows().size() == 8; }, 10));
        Engine::RunFrames(2);
    }

    // Finds filtered-out rows as well, because it does not look at the active flag. An unknown id
    // gives null.
    DownloadableItem* Row(const std::string& id) {
        for (const auto& h : screen->Rows())
            if (DownloadableItem* r = h.Get(); r && r->Content()->Id == id) return r;
        return nullptr;
    }
    // A filtered-out row stays in Rows() and only has its object switched off, so the ids come
    // back in the screen's own order. ActiveSelf asks about the row alone, whatever its parents
    // are.
    std::vector<std::string> Listed() {
        std::vector<std::string> ids;
        for (const auto& h : screen->Rows())
            if (DownloadableItem* r = h.Get(); r && r->GetObject()->ActiveSelf()) ids.push_back(*r->Content()->Id);
        return ids;
    }
    static std::string TextOf(const Handle<Text>& t) { return t.Get()->GetText(); }
    static bool Shown(Object* o) { return o->ActiveInHierarchy(); }
    // The handle must not be empty. ActiveInHierarchy also gives false when a parent is hidden, so
    // a button in a hidden panel does not count as shown.
    template <class T> static bool Shown(const Handle<T>& h) { return h.Get()->GetObject()->ActiveInHierarchy(); }
    // Only ever switches on: the filter tests never switch the previous choice off themselves.
    static void Switch(Handle<Toggle>& t) { t.Get()->SetIsOn(true); }

    // Writes an installed item straight to disk, past the downloader, so the row goes on showing
    // its old state until something makes it read the store again. The path comes from the row's
    // content, so Build must have run.
    void Store(const std::string& id, int64_t version) {
        const auto* item = Row(id)->Content();
        const fs::path dir = ContentDownloader::ContentPath(*item);
        fs::create_directories(dir);
        std::ofstream(dir / "data.txt") << "d";
        std::ofstream(dir / "thumb.txt") << "t";
        // The number decides the row's state: v-new stored as 1234 against the catalogue's
        // 1800000000 is an update, while v-a stored as 1700000000 matches and is current.
        std::ofstream(dir / "version") << version;
    }

    LoopbackServer server;
    Gate gate;
    DownloadManager* screen = nullptr;
};

TEST(FormatVersionTest, DatesInShortFormAndNoneForNothing) {
    // The edges: zero and below have no date, 86399 is the last second of 1 January 1970 in UTC,
    // and 253402300799 is the last second of the year 9999. One second later the plain number is
    // shown.
    const std::pair<int64_t, const char*> cases[] = {
        {0, "None"}, {-1, "None"}, {-500, "None"}, {1559929947, "6/7/2019"}, {1765000000, "12/6/2025"},
        {86399, "1/1/1970"}, {253402300799, "12/31/9999"}, {253402300800, "253402300800"},
    };
    for (const auto& [version, text] : cases) EXPECT_EQ(FormatVersion(version), text) << version;
    EXPECT_EQ(DownloadableItem::FormatVersion(1559929947), "6/7/2019");
}

TEST_F(DownloadsScreenTest, RowsAreNewestFirstThenByTitleWithTheTutorial) {
    Build();
    std::vector<std::string> ids;
    for (const auto& h : screen->Rows()) ids.push_back(*h.Get()->Content()->Id);
    // v-a and v-b share version 1700000000, so "Alpha video" goes before "beta video" although the
    // catalogue has them the other way round. m-sleep beats m-calm by a single second, and version
    // 0 comes last.
    EXPECT_EQ(ids, (std::vector<std::string>{"v-new", "v-a", "v-b", "m-sleep", "m-calm", "@tutorial", "g-1", "v-zero"}));
    // Videos and every status to begin with (the tutorial is a video).
    EXPECT_EQ(Listed(), (std::vector<std::string>{"v-new", "v-a", "v-b", "@tutorial", "v-zero"}));
    DownloadableItem* zero = Row("v-zero");
    EXPECT_EQ(TextOf(zero->latestVersionText), "None");
    EXPECT_EQ(TextOf(zero->installedVersionText), "None");
    EXPECT_EQ(TextOf(Row("v-b")->sizeText), "120 MB");
    EXPECT_EQ(TextOf(Row("v-b")->nameText), "beta video");
}

TEST_F(DownloadsScreenTest, KindAndStatusSwitchesFilterTheList) {
    Build();
    Store("v-a", 1700000000);   // current
    Store("v-new", 1234);       // stored at another version, as a content-server sync may leave it
    // The two items were written behind the screen's back, so the rows must read the store again
    // before labels and filters can be checked.
    screen->Refresh();
    EXPECT_EQ(TextOf(Row("v-new")->downloadLabel), "Update");
    EXPECT_TRUE(Shown(Row("v-new")->deleteButton));
    EXPECT_FALSE(Shown(Row("v-a")->downloadButton));

    // An update is an item stored at a version other than the catalogue's. v-a is current and the
    // rest are not stored, which leaves v-new.
    Switch(screen->updatesToggle);
    EXPECT_EQ(Listed(), (std::vector<std::string>{"v-new"}));
    Switch(screen->localToggle);
    EXPECT_EQ(Listed(), (std::vector<std::string>{"v-new", "v-a"}));
    // Online means not stored at all, so v-new with its update pending is absent. Local and online
    // together cover the five videos, and updates is a part of local.
    Switch(screen->onlineToggle);
    EXPECT_EQ(Listed(), (std::vector<std::string>{"v-b", "@tutorial", "v-zero"}));
    // Back to every status first: m-sleep and g-1 are not stored, so a status filter left on could
    // hide them below.
    Switch(screen->allToggle);

    // Music: nothing until a category is picked in the picker, which shows at once.
    Switch(screen->audiosToggle);
    EXPECT_TRUE(Listed().empty());
    EXPECT_TRUE(Shown(screen->noContent.Get()));
    EXPECT_TRUE(Shown(screen->categoryPicker));
    Object* sleepTile = nullptr;
    ASSERT_TRUE(Engine::RunUntil([&] {
        // Looks a tile up by the text it shows, over several frames if need be, because the tiles
        // need not be there in the frame that opens the picker.
        for (Object* tile : screen->categoryPicker.Get()->grid.Get()->GetObject()->Children())
            if (Ui::VisibleText(tile) == "Sleep") sleepTile = tile;
        return sleepTile != nullptr;
    }, 5));
    ASSERT_NE(sleepTile, nullptr);
    ASSERT_TRUE(Ui::Click(sleepTile).reached);
    Engine::Frame();
    EXPECT_EQ(Listed(), (std::vector<std::string>{"m-sleep"}));
    EXPECT_FALSE(Shown(screen->noContent.Get()));
    EXPECT_FALSE(Shown(screen->categoryPicker));
    // Choosing music again clears the category.
    Switch(screen->videosToggle);
    Switch(screen->audiosToggle);
    EXPECT_FALSE(screen->AudioTag());
    EXPECT_TRUE(Listed().empty());
    Switch(screen->guidesToggle);
    EXPECT_EQ(Listed(), (std::vector<std::string>{"g-1"}));
    EXPECT_FALSE(Shown(screen->categoryPicker));
}

TEST_F(DownloadsScreenTest, DownloadCancelAndDeleteFromARow) {
    Build();
    // A quick one: installed, the row shows the version and the delete button.
    DownloadableItem* a = Row("v-a");
    const ClickResult r = Ui::Click(a->downloadButton.Get()->GetObject());
    // When the click lands elsewhere, the message names the object that took it, which tells a
    // covered button from a missing one.
    ASSERT_TRUE(r.reached) << (r.hit.Get() ? r.hit.Get()->Path() : "nothing");
    ASSERT_TRUE(Engine::RunUntil([&] { return a->Installed(); }, 10));
    Engine::Frame();
    // 1700000000, the catalogue's version for v-a, falls on 14 November 2023 in UTC.
    EXPECT_EQ(TextOf(a->installedVersionText), "11/14/2023");
    EXPECT_FALSE(Shown(a->downloadButton));
    EXPECT_TRUE(Shown(a->deleteButton));

    // An update held back mid-transfer, then cancelled: "Update" again, the bar at 0, the old
    // version still installed.
    Store("v-new", 1234);
    screen->Refresh();
    DownloadableItem* fresh = Row("v-new");
    Ui::Click(fresh->downloadButton.Get()->GetObject());
    // No frame runs between the click and these checks, so the row must change its label within
    // the click itself.
    EXPECT_EQ(TextOf(fresh->downloadLabel), "Cancel");
    EXPECT_TRUE(Shown(fresh->speedText));
    // A quarter of the 4000 bytes moves the bar off 0, while the rest stays held back, so the
    // second click cancels a download that is still running.
    gate.Release(1000);
    ASSERT_TRUE(Engine::RunUntil([&] { return fresh->progressBar.Get()->FillAmount() > 0; }, 10));
    EXPECT_NE(TextOf(fresh->downloadedText), "");
    // The button widened while it ran.
    EXPECT_GT(RectTransform::Of(fresh->downloadButton.Get()->GetObject())->Size().x, fresh->smallWidth + 1);
    Ui::Click(fresh->downloadButton.Get()->GetObject());
    EXPECT_EQ(TextOf(fresh->downloadLabel), "Update");
    EXPECT_EQ(fresh->progressBar.Get()->FillAmount(), 0);
    EXPECT_FALSE(Shown(fresh->speedText));
    // Part of the new data had already arrived, yet cancelling must leave the stored copy and its
    // version as they were.
    EXPECT_EQ(fresh->InstalledVersion(), 1234);
    // The button narrows over time rather than at once, so the width is compared only after a
    // while, with a tolerance of one unit.
    Engine::RunFor(2);
    EXPECT_NEAR(RectTransform::Of(fresh->downloadButton.Get()->GetObject())->Size().x, fresh->smallWidth, 1);

    // Delete: gone from the store, downloadable again.
    Ui::Click(a->deleteButton.Get()->GetObject());
    EXPECT_FALSE(a->Installed());
    EXPECT_EQ(TextOf(a->installedVersionText), "None");
    EXPECT_TRUE(Shown(a->downloadButton));
    EXPECT_FALSE(Shown(a->deleteButton));
}

TEST_F(DownloadsScreenTest, AFailedDownloadSaysWhy) {
    Build();
    DownloadableItem* b = Row("v-b");
    // Stopped only after Build, which needs the address. TearDown stops the server once more, so
    // Stop has to bear a second call.
    server.Stop();  // nobody answers any more
    Ui::Click(b->downloadButton.Get()->GetObject());
    ASSERT_TRUE(Engine::RunUntil([&] { return Shown(b->failureText); }, 10));
    EXPECT_NE(TextOf(b->failureText).find("no connection"), std::string::npos) << TextOf(b->failureText);
    // Not "Update" as after the cancelled transfer above: nothing of v-b was stored before.
    EXPECT_EQ(TextOf(b->downloadLabel), "Download");
    EXPECT_FALSE(b->Installed());
}

TEST_F(DownloadsScreenTest, ThePopUpLayerClosingReadsTheStoreBackIntoTheRows) {
    Build();
    Store("v-b", 1700000000);  // as a sync behind a pop-up would
    EXPECT_EQ(TextOf(Row("v-b")->installedVersionText), "None");
    // Raises the event directly with false, for closed, so no real pop-up is needed. The check
    // before it proves that the row had not noticed the files by itself.
    PopUpController::OnPanelSet.Invoke(false);
    EXPECT_EQ(TextOf(Row("v-b")->installedVersionText), "11/14/2023");
    EXPECT_FALSE(Shown(Row("v-b")->downloadButton));
}

TEST_F(DownloadsScreenTest, ARowOutOfTheViewportLetsGoOfItsThumbnail) {
    const fs::path picture = fs::path(LV_DEMO_MEDIA) / "StaticData" / "Thumb" / "video-quiet-bay.jpg";
    ASSERT_TRUE(fs::exists(picture)) << "the build makes the demo media";
    fs::create_directories(tmp / "media" / "StaticData" / "Thumb");
    // The file is named after the Hash that v-new has in the catalogue. It is copied before Build,
    // so the picture is there when the row first asks.
    fs::copy_file(picture, tmp / "media" / "StaticData" / "Thumb" / "v-new.jpg");
    Build();
    DownloadableItem* first = Row("v-new");
    auto shown = [&] { return first->thumbnail.Get()->Texture() != nullptr; };
    ASSERT_TRUE(Engine::RunUntil(shown, 10));
    EXPECT_TRUE(first->Visible());
    // Taken while the picture is shown. Other rows leave the viewport as well when the list moves,
    // so the later check asks only for fewer owners, not for exactly one less.
    const size_t owners = ImageDownloader::Instance.Get()->OwnerCount();
    // Far down: the first row leaves the viewport, its picture and its requests go.
    RectTransform* content = screen->list.Get()->GetComponent<RectTransform>();
    // 5000 units is well over twice the 1920 height of the reference screen, so the first row is
    // surely out of view.
    content->SetAnchoredPosition({0, 5000});
    Engine::RunFrames(3);
    EXPECT_FALSE(first->Visible());
    EXPECT_FALSE(shown());
    EXPECT_LT(ImageDownloader::Instance.Get()->OwnerCount(), owners);
    // Back in view: it asks again.
    content->SetAnchoredPosition({0, 0});
    ASSERT_TRUE(Engine::RunUntil(shown, 10));
    EXPECT_TRUE(first->Visible());
}

}  // namespace
