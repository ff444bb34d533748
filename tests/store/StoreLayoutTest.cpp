/*
 * Pins down how ContentDownloader maps items to directories and what it reads, counts, migrates
 * and deletes there. The tests lay files out by hand through the fixture's Install and Write, then
 * call the static queries and compare paths, versions and sizes with literal values. An item
 * counts as installed only when media, thumbnail and a parsable version are all present, and -1
 * stands for anything else. That answer also decides whether a stored copy or a packaged file is
 * used. Ids and hashes become path parts, so several tests check that unsuitable ones give an
 * empty path.
 */
#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <vector>

#include "StoreFixture.h"
#include "data/Audio.h"
#include "data/Video.h"
#include "platform/engine/Log.h"
#include "store/ContentThumbnail.h"

using namespace lv;
using namespace lv::test;

namespace {
class StoreLayout : public StoreFixture {};
}  // namespace

// The test creates no folder itself: the directories must already exist once the fixture has added
// the store component and run one frame.
TEST_F(StoreLayout, KindDirectoriesAreMadeUnderThePersistentDataFolder) {
    const fs::path root = tmp / "data" / "content";
    EXPECT_EQ(ContentDownloader::ContentDir(), root.string());
    EXPECT_EQ(ContentDownloader::VideoDir(), (root / "video").string());
    EXPECT_EQ(ContentDownloader::AudioDir(), (root / "audio").string());
    EXPECT_EQ(ContentDownloader::GuideDir(), (root / "guide").string());
    for (const char* kind : {"video", "audio", "guide"}) EXPECT_TRUE(fs::is_directory(root / kind)) << kind;

    const std::pair<ContentType, const char*> kinds[] = {
        {ContentType::Video, "video"}, {ContentType::Audio, "audio"}, {ContentType::Guide, "guide"}};
    // Item "x1" is not installed, so the five paths have to come from its kind and id alone. For a
    // guide the media path is content/guide/x1/data.txt below the data folder.
    for (const auto& [type, folder] : kinds) {
        const Content item = Item("x1", type);
        const fs::path dir = root / folder / "x1";
        EXPECT_EQ(ContentDownloader::ContentPath(item), dir.string());
        EXPECT_EQ(ContentDownloader::DataFilePath(item), (dir / "data.txt").string());
        EXPECT_EQ(ContentDownloader::ThumbFilePath(item), (dir / "thumb.txt").string());
        EXPECT_EQ(ContentDownloader::VersionFilePath(item), (dir / "version").string());
        EXPECT_EQ(ContentDownloader::TempFilePath(item), (dir / "part").string());
    }
}

// The empty directory path has to carry through to the file paths. The queries then answer as for
// an item that is not installed: version -1 and size 0, without an error.
TEST_F(StoreLayout, InteractiveItemsHaveNoPlaceInTheStore) {
    const Content item = Item("game", ContentType::Interactive);
    EXPECT_EQ(ContentDownloader::ContentPath(item), "");
    // No path relative to the working folder either.
    EXPECT_EQ(ContentDownloader::DataFilePath(item), "");
    EXPECT_EQ(ContentDownloader::VersionFilePath(item), "");
    EXPECT_EQ(ContentDownloader::GetLocalVersion(item), -1);
    EXPECT_EQ(ContentDownloader::GetLocalSize(item), 0);
}

TEST_F(StoreLayout, ASecondStoreObjectIsRemovedAndChangesNothing) {
    // The data folder is switched before the second component is added. If that component ran the
    // store's setup, a content folder would appear under "elsewhere" and ContentDir would move
    // there.
    Paths::SetDataDir(tmp / "elsewhere");
    auto* second = Object::Create("Copy")->AddComponent<ContentDownloader>();
    EXPECT_EQ(ContentDownloader::Instance, store);
    // Only the pointer value is compared; the second component is not dereferenced, since its
    // object may already have been removed.
    EXPECT_NE(second, store);
    EXPECT_EQ(ContentDownloader::ContentDir(), (tmp / "data" / "content").string());
    EXPECT_FALSE(fs::exists(tmp / "elsewhere" / "content"));
}

// Whitespace around the number and a leading sign are accepted, but anything else beside the
// digits makes the version unreadable. The largest int64_t still parses, while one more gives -1
// instead of wrapping or clamping.
TEST_F(StoreLayout, LocalVersionNeedsAllThreeFilesAndAParsableVersion) {
    struct Case { std::string data, thumb, version; int64_t expected; };
    const Case cases[] = {
        {"d", "t", "42", 42},
        {"d", "t", " -7\n", -7},
        {"d", "t", "+8", 8},
        {"d", "t", "9223372036854775807", std::numeric_limits<int64_t>::max()},
        {"d", "t", "9223372036854775808", -1},
        {"d", "t", "abc", -1},
        {"d", "t", "12 34", -1},
        {"d", "t", "5x", -1},
        {"d", "t", "", -1},  // no version file
        {"d", "", "5", -1},  // no thumbnail
        {"", "t", "5", -1},  // no media file
    };
    int n = 0;
    for (const auto& c : cases) {
        // A new id for every row keeps files of an earlier row from completing a later one. The
        // counter has already moved on when the message is printed, so a failure on item v3 shows
        // 4.
        const Content item = Item("v" + std::to_string(n++));
        Install(item, c.data, c.thumb, c.version);
        EXPECT_EQ(ContentDownloader::GetLocalVersion(item), c.expected) << "'" << c.version << "' " << n;
    }
    // Install leaves a file out when its text is empty, so the table cannot express a version file
    // that exists with no content. It is written directly here and must also give -1.
    const Content empty = Item("empty");
    Install(empty, "d", "t", "");
    Write(ContentDownloader::VersionFilePath(empty), "");
    EXPECT_EQ(ContentDownloader::GetLocalVersion(empty), -1);
    EXPECT_EQ(ContentDownloader::GetLocalVersion(Item("never-stored")), -1);
}

// Both halves start with a media file under the old name "data". If data.txt is missing, the old
// file takes its place; if data.txt exists, it wins and the old file is removed.
TEST_F(StoreLayout, TheOldMediaFileNameIsMigratedOnFirstAccess) {
    const Content renamed = Item("old", ContentType::Audio);
    Install(renamed, "", "t", "17");
    const fs::path dir = ContentDownloader::ContentPath(renamed);
    Write(dir / "data", "old media");
    // This query is what triggers the migration, so it has to run before the two file checks. It
    // also returns 17 at once, which means the renamed file already counts as the item's media
    // within the same call.
    EXPECT_EQ(ContentDownloader::GetLocalVersion(renamed), 17);
    EXPECT_FALSE(fs::exists(dir / "data"));
    EXPECT_EQ(Read(dir / "data.txt"), "old media");

    const Content both = Item("both", ContentType::Guide);
    Install(both, "current", "t", "3");
    const fs::path bothDir = ContentDownloader::ContentPath(both);
    Write(bothDir / "data", "stale");
    // Asking for the size migrates as well. The result would be 13 if the 5 bytes of "stale" were
    // still counted.
    EXPECT_EQ(ContentDownloader::GetLocalSize(both), 8);  // "current" + "t"
    EXPECT_FALSE(fs::exists(bothDir / "data"));
    EXPECT_EQ(Read(bothDir / "data.txt"), "current");
}

TEST_F(StoreLayout, SizesCountMediaThumbnailAndPartOnly) {
    const Content a = Item("a");
    Install(a, std::string(10, 'd'), "ttt", "12345");
    Write(ContentDownloader::TempFilePath(a), "ppppp");
    // 10 bytes of media, 3 of thumbnail and 5 of the partial download make 18. The version file
    // also holds 5 bytes, so counting it would give 23.
    EXPECT_EQ(ContentDownloader::GetLocalSize(a), 18);
    EXPECT_EQ(ContentDownloader::GetLocalSize(Item("missing")), 0);

    // An old "data" file that was never migrated is not part of the total.
    const Content b = Item("b", ContentType::Guide);
    // No per-item query is made for b before the total is taken, because such a call would rename
    // its old file and bring the 100 bytes into the sum.
    Install(b, "", "tt", "1");
    Write(fs::path(ContentDownloader::ContentPath(b)) / "data", std::string(100, 'o'));
    const Content c = Item("c", ContentType::Audio);
    // An item with media alone is not installed, yet its 4 bytes still occupy the disk and belong
    // to the total of 24.
    Install(c, "1234", "", "");
    EXPECT_EQ(ContentDownloader::GetTotalLocalSize(), 18 + 2 + 4);
}

// The items are installed out of order, so the expected list shows two rules: kinds come in a
// fixed order, and directories of one kind are sorted by name, "a" before "b".
TEST_F(StoreLayout, ContentDirectoriesListVideoThenAudioThenGuide) {
    Install(Item("g1", ContentType::Guide), "d", "", "");
    Install(Item("b", ContentType::Video), "d", "", "");
    Install(Item("a1", ContentType::Audio), "d", "", "");
    Install(Item("a", ContentType::Video), "d", "", "");
    Write(fs::path(ContentDownloader::VideoDir()) / "stray-file", "x");  // not a directory
    const std::vector<std::string> expected = {
        (fs::path(ContentDownloader::VideoDir()) / "a").string(), (fs::path(ContentDownloader::VideoDir()) / "b").string(),
        (fs::path(ContentDownloader::AudioDir()) / "a1").string(),
        (fs::path(ContentDownloader::GuideDir()) / "g1").string()};
    EXPECT_EQ(ContentDownloader::ContentDirectories(), expected);
}

TEST_F(StoreLayout, CleanKeepsDirectoriesNamedByTheIdsGivenWhateverTheirKind) {
    const Content video = Item("shared"), other = Item("other"), music = Item("m1", ContentType::Audio);
    for (const auto& item : {video, other, music}) Install(item, "d", "t", "1");

    // A guide whose id is the name of a video directory keeps that directory.
    FbDatabase::Audio guide;
    // No directory exists for this guide itself. Only its id matches video/shared, so a comparison
    // by full path would delete the video.
    guide.Id = "shared";
    guide.ContentType = ContentType::Guide;
    std::vector<const Content*> keep = {&guide};
    ContentDownloader::Clean(keep);
    EXPECT_TRUE(fs::exists(ContentDownloader::ContentPath(video)));
    EXPECT_FALSE(fs::exists(ContentDownloader::ContentPath(other)));
    EXPECT_FALSE(fs::exists(ContentDownloader::ContentPath(music)));

    // This call passes items by value where the one above passes pointers. An empty list keeps no
    // item, but the three kind directories must survive because later installs go below them.
    ContentDownloader::Clean(std::vector<Content>{});
    EXPECT_TRUE(ContentDownloader::ContentDirectories().empty());
    for (const auto& dir : {ContentDownloader::VideoDir(), ContentDownloader::AudioDir(), ContentDownloader::GuideDir()})
        EXPECT_TRUE(fs::is_directory(dir));
}

TEST_F(StoreLayout, DeleteContentRemovesOnlyThatItem) {
    const Content a = Item("a"), b = Item("b");
    Install(a, "d", "t", "1");
    Install(b, "d", "t", "2");
    // The partial download lies inside the item's directory, so it has to go together with the
    // installed files.
    Write(ContentDownloader::TempFilePath(a), "p");
    ContentDownloader::DeleteContent(a);
    EXPECT_FALSE(fs::exists(ContentDownloader::ContentPath(a)));
    EXPECT_EQ(ContentDownloader::GetLocalVersion(b), 2);
    ContentDownloader::DeleteContent(a);  // gone already: nothing to do
}

TEST_F(StoreLayout, PackagedMediaPathsAreNamedByHash) {
    FbDatabase::Video video;
    video.Hash = "abc123";
    FbDatabase::Audio guide;
    guide.Hash = "g9";
    guide.ContentType = ContentType::Guide;
    const fs::path staticData = tmp / "media" / "StaticData";
    // Packaged media of a video is looked up in the Audio folder as an mp3 too, just like the
    // guide's; the kind does not change the path.
    EXPECT_EQ(ContentDownloader::LocalDataPathOrUrl(video), (staticData / "Audio" / "abc123.mp3").string());
    EXPECT_EQ(ContentDownloader::LocalDataPathOrUrl(guide), (staticData / "Audio" / "g9.mp3").string());
    EXPECT_EQ(ContentDownloader::BestThumbnailUri(video), (staticData / "Thumb" / "abc123.jpg").string());
    // Without a Hash there is no packaged file (not "Thumb/.jpg"): the thumbnail's address.
    video.ThumbnailUrl = "https://files.example/none.png";
    // The hash still takes precedence while both are set. Only after the reset below does the
    // thumbnail address become the answer.
    EXPECT_EQ(ContentDownloader::BestThumbnailUri(video), (staticData / "Thumb" / "abc123.jpg").string());
    video.Hash.reset();
    EXPECT_EQ(ContentDownloader::BestThumbnailUri(video), "https://files.example/none.png");
}

TEST_F(StoreLayout, AHashThatIsNotAPlainFileNameNamesNoPackagedFile) {
    // Each would name a file outside the packaged folders (or no file at all).
    const std::optional<std::string> hashes[] = {"/etc/passwd", "../../secret", "..", ".", "a/b", "a\\b",
                                                 std::string("a\0b", 3), "", std::nullopt};
    for (const auto& hash : hashes) {
        SCOPED_TRACE(hash.value_or("(none)"));
        FbDatabase::Video video;
        video.Id = "v";
        video.Hash = hash;
        // A new capture for each hash means every rejected value has to log its own message; one
        // left from an earlier pass cannot satisfy the check.
        LogCapture log;
        EXPECT_EQ(ContentDownloader::LocalDataPathOrUrl(video), "");
        EXPECT_EQ(ContentDownloader::BestThumbnailUri(video), "");
        EXPECT_TRUE(log.Contains("not a plain file name")) << log.All();

        // No image for its card, as for a missing thumbnail.
        auto* owner = Object::Create("Card");
        bool answered = false;
        // The image starts out non-null, so the null check below passes only if the callback
        // really delivered null.
        TexturePtr image = std::make_shared<Texture>();
        FbDatabase::GetThumbnail(video, owner, [&](TexturePtr t) {
            answered = true;
            image = std::move(t);
        });
        // No frame runs between the request and this check, so the callback has to be called
        // before GetThumbnail returns.
        EXPECT_TRUE(answered);
        EXPECT_EQ(image, nullptr);
    }
    // A name with dots inside is still a plain name.
    FbDatabase::Video dotted;
    dotted.Hash = "a..b";
    EXPECT_EQ(ContentDownloader::BestThumbnailUri(dotted), (tmp / "media" / "StaticData" / "Thumb" / "a..b.jpg").string());
}

// The first Install leaves the version at -1, so the packaged path is expected although media and
// thumbnail are on disk. Adding the version file switches both lookups to the stored copy.
TEST_F(StoreLayout, AStoredCopyPlaysAndShowsInPlaceOfThePackagedFile) {
    Content video = Item("lake");
    video.Hash = "lake-hash";
    Install(video, "d", "t", "");  // not installed without a version
    EXPECT_EQ(ContentDownloader::LocalDataPathOrUrl(video), (tmp / "media" / "StaticData" / "Audio" / "lake-hash.mp3").string());
    Install(video, "d", "t", "3");
    EXPECT_EQ(ContentDownloader::LocalDataPathOrUrl(video), ContentDownloader::DataFilePath(video));
    EXPECT_EQ(ContentDownloader::BestThumbnailUri(video), ContentDownloader::ThumbFilePath(video));
}

TEST_F(StoreLayout, IdsThatAreNotAPlainNameTouchNothingOutsideTheStore) {
    // Neighbours that a path built from a hostile id would reach.
    const Content neighbour = Item("keep");
    Install(neighbour, "d", "t", "4");
    Write(tmp / "data" / "settings.db", "s");
    Write(tmp / "outside" / "file.txt", "o");
    // The snapshot is taken after the neighbours are written and before the first odd id is used.
    // It includes directories, so even an empty folder created by a rejected call would show up in
    // the final comparison.
    const auto before = Snapshot(tmp.Path());

    // The absolute id names a folder of this test, so even a store that let it through
    // would only ever touch the test's own files.
    const std::optional<std::string> ids[] = {std::nullopt, "", ".", "..", "../keep", "a/b", "a\\b",
                                              std::string("a\0b", 3), (tmp / "outside").string()};
    std::vector<DownloadFailure> failures;  // outlives the loop: a wrongly started transfer reports late
    for (const auto& id : ids) {
        for (ContentType type : {ContentType::Video, ContentType::Audio, ContentType::Guide}) {
            Content item = Item("", type, 99);
            item.Id = id;
            item.Url = "http://127.0.0.1:1/media";
            item.ThumbnailUrl = "http://127.0.0.1:1/thumb";
            const std::string shown = id.value_or("<none>");
            EXPECT_EQ(ContentDownloader::ContentPath(item), "") << shown;
            EXPECT_EQ(ContentDownloader::DataFilePath(item), "") << shown;
            EXPECT_EQ(ContentDownloader::TempFilePath(item), "") << shown;
            EXPECT_EQ(ContentDownloader::GetLocalVersion(item), -1) << shown;
            EXPECT_EQ(ContentDownloader::GetLocalSize(item), 0) << shown;
            // Deleting returns nothing to check here; its effect, if any, shows in the snapshot
            // comparison at the end.
            ContentDownloader::DeleteContent(item);

            failures.clear();
            store->DownloadContent(item, {}, {}, [] { ADD_FAILURE() << "done"; },
                                   [&](DownloadFailure f) { failures.push_back(f); });
            EXPECT_FALSE(store->DownloadInProgress(item)) << shown;
            // DownloadCustom yields a routine that does its work only when started. Both entry
            // points must refuse before returning control, since the two failures are compared
            // without running a frame.
            store->StartRoutine(store->DownloadCustom(item, "http://127.0.0.1:1/m", "http://127.0.0.1:1/t", 5, {},
                                                      [&](DownloadFailure f) { failures.push_back(f); }));
            EXPECT_EQ(failures, (std::vector{DownloadFailure::Refused, DownloadFailure::Refused})) << shown;
        }
    }
    // A few frames give anything queued by the 27 combinations of id and kind a chance to act
    // before the folders are compared.
    Engine::RunFrames(3);
    EXPECT_EQ(Snapshot(tmp.Path()), before);
    EXPECT_EQ(ContentDownloader::GetLocalVersion(neighbour), 4);
}
