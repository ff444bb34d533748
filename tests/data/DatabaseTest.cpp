/*
 * Checks how Database turns the catalogue file into a brand's prepared Experiences, and how it
 * stores and serves playlists. A load runs from out.json in the media folder through the HTTP
 * client to the waiting callbacks, so the tests write the file, ask, and then run engine frames
 * until the answer comes. The loaded catalogue and the playlist stay in memory between calls, and
 * a test that wants a fresh read must reset them first. ReadCatalogue and Prepare take their text
 * and brand as arguments, so their tests run without the fixture or the frame loop.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <fstream>
#include <iterator>

#include "data/DatabaseFixture.h"
#include "platform/json/Json.h"

using namespace lv;
using namespace lv::FbDatabase;

namespace {

// The items cover the brand rules for "demo", the brand the fixture selects: lake names it, dunes
// and w name only others, and forest has null. The tag Water names a brand that nobody selects, to
// show that tags are left alone. Tests also compare the stored copy with this text byte for byte,
// so its spacing matters.
constexpr const char* kCatalogue = R"({
  "VideoDict": {
    "lake": {"Title": "Lake", "Brands": ["demo", "serene"], "Tags": ["Water"], "Duration": "4:10"},
    "dunes": {"Title": "Dunes", "Brands": ["serene"], "Tags": ["Desert"]},
    "forest": {"Title": "Forest", "Brands": null, "Tags": null}
  },
  "AudioDict": {
    "x": {"Title": "X"}, "y": {"Title": "Y"}, "w": {"Title": "W", "Brands": ["other"]}
  },
  "GuideDict": {"calm": {"Title": "Calm"}},
  "InteractiveDict": {
    "fire": {"Title": "Fire", "ContentType": 0,
             "Videos": [{"Title": "a", "ContentType": 0}, {"Title": "b"}], "Audios": [{"Title": "v", "ContentType": 2}]}
  },
  "TagDict": {"Water": {"Order": 1, "Brands": ["nobody"]}, "All": {"IsAll": true}}
})";

// Gives the keys in the map's own order, which the tests expect to be file order: lake before
// forest, where sorting would swap them. An absent map gives an empty list, just like an empty
// one.
std::vector<std::string> Keys(const auto& dict) {
    std::vector<std::string> keys;
    if (dict)
        for (const auto& [k, v] : *dict) keys.push_back(k);
    return keys;
}

class DatabaseTest : public lv::test::DatabaseFixture {};

}  // namespace

TEST_F(DatabaseTest, WaitingCallersAreAnsweredOnceInOrderWithTheSameCatalogue) {
    WriteCatalogue(kCatalogue);
    // The address of the catalogue is kept beside each caller's number, so the test can check both
    // the order of the answers and that they share one object.
    std::vector<std::pair<int, const Experiences*>> calls;
    Database::GetExperiences([&](const Experiences& e) { calls.push_back({1, &e}); });
    Database::GetExperiences([&](const Experiences& e) { calls.push_back({2, &e}); });
    ASSERT_TRUE(calls.empty());  // read through the HTTP client, never inline
    ASSERT_TRUE(Engine::RunUntil([&] { return calls.size() >= 2; }));
    Engine::RunFrames(10);  // the second read finds nobody waiting
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].first, 1);
    EXPECT_EQ(calls[1].first, 2);
    EXPECT_EQ(calls[0].second, calls[1].second);
    // The stored copy is the file's text as read, before brand filtering and preparation.
    EXPECT_EQ(Settings::GetString(Database::DatabaseKey), kCatalogue);

    // Served from memory from now on, at once.
    bool atOnce = false;
    // No frame runs between this call and the check, so the callback must have been called before
    // GetExperiences returned.
    Database::GetExperiences([&](const Experiences&) { atOnce = true; });
    EXPECT_TRUE(atOnce);
}

TEST_F(DatabaseTest, LoadingBrandsAndPreparesEveryMap) {
    WriteCatalogue(kCatalogue);
    const auto e = Load();
    ASSERT_TRUE(e);
    // dunes is dropped because it lists only serene, while forest stays because null brands mean
    // every brand.
    EXPECT_EQ(Keys(e->VideoDict), (std::vector<std::string>{"lake", "forest"}));
    EXPECT_EQ(Keys(e->AudioDict), (std::vector<std::string>{"x", "y"}));
    EXPECT_EQ(Keys(e->TagDict), (std::vector<std::string>{"Water", "All"}));  // tags are not filtered
    EXPECT_EQ(e->VideoDict->at("lake").Id, "lake");
    // The file gives y no ContentType. Preparation sets it from the map that holds the item, and
    // Id from the key.
    EXPECT_EQ(e->AudioDict->at("y").ContentType, ContentType::Audio);
    EXPECT_EQ(e->GuideDict->at("calm").ContentType, ContentType::Guide);
    const Interactive& fire = e->InteractiveDict->at("fire");
    EXPECT_EQ(fire.ContentType, ContentType::Interactive);
    ASSERT_EQ(fire.Videos->size(), 2u);
    // A nested item has no key of its own, so its Id is made from the experience's key, the kind
    // of list and the position from zero: the second video of fire becomes "fire_video_1".
    EXPECT_EQ((*fire.Videos)[0].Id, "fire_video_0");
    EXPECT_EQ((*fire.Videos)[1].Id, "fire_video_1");
    EXPECT_EQ((*fire.Audios)[0].Id, "fire_audio_0");
    EXPECT_EQ((*fire.Audios)[0].ContentType, ContentType::Guide);  // nested items keep the file's kind
}

// Null leaves an item open to every brand, but an empty list names none and so hides it from all.
// Brand names are compared with case, so "A" does not match "a".
TEST(DatabaseBrands, AnItemIsKeptForTheBrandsItNames) {
    const struct {
        const char* brands;
        const char* brand;
        bool kept;
    } cases[] = {
        {R"(["a","b"])", "a", true}, {R"(["a","b"])", "b", true}, {R"(["a","b"])", "c", false},
        {"null", "c", true},         {"[]", "a", false},          {R"(["A"])", "a", false},
    };
    for (const auto& c : cases) {
        // The brands are spliced in as raw JSON, which lets a case pass null as well as a list.
        // The first one gives {"AudioDict": {"t": {"Brands": ["a","b"]}}}.
        const std::string text = std::string(R"({"AudioDict": {"t": {"Brands": )") + c.brands + "}}}";
        const auto e = Database::ReadCatalogue(text, c.brand);
        ASSERT_TRUE(e) << text;
        EXPECT_EQ(e->AudioDict->contains("t"), c.kept) << c.brands << " for " << c.brand;
        // Maps the file leaves out are there, empty.
        ASSERT_TRUE(e->InteractiveDict && e->VideoDict && e->GuideDict);
        EXPECT_TRUE(e->InteractiveDict->empty());
    }
}

// These files fail with nobody left waiting: the callback is discarded, not called with an empty
// catalogue. The empty file belongs here with the missing one, although ReadCatalogue itself
// reports empty text as not JSON.
TEST_F(DatabaseTest, AnUnreadableCatalogueDropsItsCallersAndALaterCallReadsAgain) {
    const struct {
        const char* name;
        std::optional<std::string> text;  // none: no file at all
    } cases[] = {
        {"missing", std::nullopt}, {"empty", ""}, {"an array", "[1,2]"}, {"null", "null"},
        {"a map of the wrong type", R"({"VideoDict": 5})"}, {"an item of the wrong type", R"({"AudioDict": {"x": 7}})"},
    };
    for (const auto& c : cases) {
        // Without this the catalogue loaded at the end of the previous case would be served from
        // memory, and the bad file would never be read.
        Database::ResetForTests();
        std::filesystem::remove(dir / "media" / "StaticData" / "out.json");
        if (c.text) WriteCatalogue(*c.text);
        int dropped = 0;
        Database::GetExperiences([&](const Experiences&) { ++dropped; });
        // A dropped caller gives no signal to wait for, so the test runs a fixed number of frames
        // instead.
        Engine::RunFrames(30);
        EXPECT_EQ(Database::LoadedExperiences(), nullptr) << c.name;

        WriteCatalogue(kCatalogue);
        int answered = 0;
        // No reset comes before this call: a failed load must not be remembered, and the next
        // request has to read the file again by itself.
        Database::GetExperiences([&](const Experiences&) { ++answered; });
        ASSERT_TRUE(Engine::RunUntil([&] { return answered == 1; })) << c.name;
        // The extra frames give the first caller a chance to be answered late, which would show in
        // the count below.
        Engine::RunFrames(5);
        EXPECT_EQ(dropped, 0) << c.name;
    }
}

// Text that does not parse is treated differently from a readable document of the wrong shape: the
// callers stay in the queue. The next good read then answers the old caller and the new one, once
// each.
TEST_F(DatabaseTest, ACatalogueThatIsNotJsonKeepsItsCallersForTheNextGoodRead) {
    WriteCatalogue("{\"VideoDict\": {");
    int first = 0;
    Database::GetExperiences([&](const Experiences&) { ++first; });
    Engine::RunFrames(30);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(Database::LoadedExperiences(), nullptr);

    WriteCatalogue(kCatalogue);
    int second = 0;
    Database::GetExperiences([&](const Experiences&) { ++second; });
    ASSERT_TRUE(Engine::RunUntil([&] { return first == 1 && second == 1; }));
    Engine::RunFrames(5);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
}

TEST_F(DatabaseTest, AMediaFolderGivenRelativeToTheWorkingFolderIsFound) {
    WriteCatalogue(kCatalogue);
    const auto cwd = std::filesystem::current_path();
    std::filesystem::current_path(dir.Path());
    Paths::SetMediaDir("media");
    const auto e = Load();
    // The working folder belongs to the whole process, so it is put back before the first ASSERT,
    // which would leave the test at once on failure.
    std::filesystem::current_path(cwd);
    ASSERT_TRUE(e);
    EXPECT_TRUE(e->VideoDict->contains("lake"));
}

TEST_F(DatabaseTest, ResetReadsTheFileAgainWhileEarlierHoldersKeepTheirCopy) {
    WriteCatalogue(kCatalogue);
    const auto before = Load();
    WriteCatalogue(R"({"VideoDict": {"only": {"Title": "Only"}}})");
    // This lets go of the catalogue that Database holds, so the next load reads the file. The one
    // in before lives on through its shared pointer, still with lake and forest.
    Database::ResetExperiences();
    const auto after = Load();
    ASSERT_TRUE(before && after);
    EXPECT_EQ(Keys(after->VideoDict), std::vector<std::string>{"only"});
    EXPECT_EQ(Keys(before->VideoDict), (std::vector<std::string>{"lake", "forest"}));
}

TEST_F(DatabaseTest, TheCatalogueCopyIsStoredOnlyWhenItChanged) {
    WriteCatalogue(kCatalogue);
    ASSERT_TRUE(Load());
    ASSERT_EQ(Settings::GetString(Database::DatabaseKey), kCatalogue);
    // Loading the same file again (every entry to the main scene does) writes nothing.
    const auto wal = dir / "data" / "settings.db-wal";
    // SQLite in write-ahead mode appends its commits to this file, so a size that stays the same
    // is the sign that nothing was stored.
    const auto walSize = std::filesystem::file_size(wal);
    for (int i = 0; i < 3; ++i) {
        // Without the reset Load would be answered from memory, and the comparison with the stored
        // copy would not be exercised.
        Database::ResetExperiences();
        ASSERT_TRUE(Load());
    }
    EXPECT_EQ(std::filesystem::file_size(wal), walSize);
    // A changed file replaces the copy.
    const std::string changed = R"({"VideoDict": {"only": {"Title": "Only"}}})";
    WriteCatalogue(changed);
    Database::ResetExperiences();
    ASSERT_TRUE(Load());
    EXPECT_EQ(Settings::GetString(Database::DatabaseKey), changed);
}

TEST_F(DatabaseTest, AGuestPlaylistComesFromTheStoredIdsOnceEachAndKnownOnly) {
    WriteCatalogue(kCatalogue);
    // In the first case the second x is a repeat and z is not in the catalogue, which leaves x and
    // y. Stored text that is not JSON, or not a list, still gets an answer: an empty playlist.
    const struct {
        const char* stored;
        std::vector<std::string> ids;
    } cases[] = {
        {R"(["x","y","x","z"])", {"x", "y"}},
        {R"(["y","w"])", {"y"}},  // w belongs to another brand
        {"not json", {}},
        {R"({"x": 1})", {}},
    };
    for (const auto& c : cases) {
        // The playlist is also kept in memory, so each case has to clear it before its own stored
        // text can be read.
        Database::ResetForTests();
        Settings::SetString(Database::PlaylistKey, c.stored);
        // The optional tells "not answered yet" from "answered with an empty list", which two of
        // the cases expect.
        std::optional<std::vector<std::string>> got;
        Database::GetPlaylist([&](const Database::Playlist& list) {
            got.emplace();
            for (const auto& a : list) got->push_back(a.Id.value_or("?"));
        });
        ASSERT_TRUE(Engine::RunUntil([&] { return got.has_value(); })) << c.stored;
        EXPECT_EQ(*got, c.ids) << c.stored;
    }
}

TEST_F(DatabaseTest, AGuestsPlaylistIsStoredLocallyAndServedFromMemory) {
    WriteCatalogue(kCatalogue);
    const auto e = Load();
    Database::SetPlaylist({e->AudioDict->at("y"), e->AudioDict->at("x")});
    // Only the ids are stored, in the order given. The items themselves are looked up in the
    // catalogue when the playlist is read back.
    EXPECT_EQ(Settings::GetString(Database::PlaylistKey), R"(["y","x"])");
    // Without a signed-in user the playlist stays on this device, so no request may have been
    // started.
    EXPECT_EQ(HttpClient::ActiveCount(), 0u);

    Settings::SetString(Database::PlaylistKey, "[]");  // not read again in this run
    std::vector<std::string> ids;
    Database::GetPlaylist([&](const Database::Playlist& list) {
        for (const auto& a : list) ids.push_back(*a.Id);
    });
    EXPECT_EQ(ids, (std::vector<std::string>{"y", "x"}));
}

TEST_F(DatabaseTest, DeviceOperationsWithoutASignedInUserDoNothing) {
    Device device;
    device.deviceId = "d1";
    bool called = false;
    Database::GetDevice("d1", [&](Device) { called = true; });
    Database::SetDevice(device, [&] { called = true; });
    Database::SetDeviceLastConnection(device);
    Database::SetDeviceContentState(device);
    Database::GetUser("", [&](std::optional<FbDatabase::User>) { called = true; });
    // This is checked before any frame runs, so a request cannot have started and finished unseen.
    EXPECT_EQ(HttpClient::ActiveCount(), 0u);
    Engine::RunFrames(5);
    // Even GetUser, whose callback could be given an empty result, does not call it. Code that
    // waits for one of these callbacks would wait for ever without a user.
    EXPECT_FALSE(called);
}

TEST(DatabaseTime, SecondsOfTheDayInUtc) {
    using namespace std::chrono;
    const auto day = sys_days(year(2026) / 12 / 23);
    EXPECT_EQ(Database::SecondsOfDayUtc(day + seconds(30)), 30.0);
    // 12 hours are 43200 seconds and 34 minutes are 2040, and 56.5 more make 45296.5. The half
    // second must survive, so the result cannot be a whole number of seconds.
    EXPECT_EQ(Database::SecondsOfDayUtc(day + hours(12) + minutes(34) + milliseconds(56500)), 45296.5);
    EXPECT_EQ(Database::SecondsOfDayUtc(day), 0.0);
}

TEST(DatabasePaths, TheCatalogueAndItsMediaSitUnderStaticData) {
    Paths::SetMediaDir("/opt/lv/media");
    EXPECT_EQ(Database::StaticDataPath(), "/opt/lv/media/StaticData");
    EXPECT_EQ(Database::StaticAudioPath(), "/opt/lv/media/StaticData/Audio");
    EXPECT_EQ(Database::StaticThumbPath(), "/opt/lv/media/StaticData/Thumb");
    EXPECT_EQ(Database::CataloguePath(), "/opt/lv/media/StaticData/out.json");
    // This test has no fixture to clean up after it, so it undoes the media folder itself. The
    // checks above do not end the test on failure, so this line is still reached.
    Paths::Reset();
}

TEST(DemoCatalogue, ServesEachBrandItsOwnItemsAndEveryExperience) {
    std::ifstream in(std::string(LV_SOURCE_DIR) + "/assets/StaticData/out.json", std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto demo = Database::ReadCatalogue(text, "demo");
    const auto serene = Database::ReadCatalogue(text, "serene");
    ASSERT_TRUE(demo && serene);
    EXPECT_FALSE(demo->VideoDict->contains("harbour-fog"));
    EXPECT_TRUE(serene->VideoDict->contains("harbour-fog"));
    EXPECT_TRUE(demo->VideoDict->contains("quiet-bay") && serene->VideoDict->contains("quiet-bay"));
    EXPECT_FALSE(serene->VideoDict->contains("dawn-lake"));
    EXPECT_TRUE(demo->VideoDict->contains("redwood-rain") && serene->VideoDict->contains("redwood-rain"));  // every brand
    // CommonAudios holds ids, and the audio behind an id may have been filtered out for the brand.
    // Each id offered must still be found in the same prepared catalogue.
    for (const auto& [id, x] : *serene->InteractiveDict)
        for (const auto& music : *x.CommonAudios) EXPECT_TRUE(serene->AudioDict->contains(music)) << id << " offers " << music;

    // The experiences address their media by position: each must have what it plays.
    const std::pair<const char*, std::pair<size_t, size_t>> experiences[] = {
        {"walk", {3, 2}}, {"breath", {1, 1}}, {"balloon", {3, 3}}, {"strength", {3, 18}},
        {"space", {7, 5}}, {"book", {1, 2}}, {"firepit", {3, 14}},
    };
    // The first count is the least number of videos and the second the least number of audios:
    // space needs 7 and 5. More are allowed, since only a position past the end would have nothing
    // to play.
    for (const auto& [id, counts] : experiences) {
        ASSERT_TRUE(demo->InteractiveDict->contains(id)) << id;
        const Interactive& x = demo->InteractiveDict->at(id);
        EXPECT_GE(x.Videos->size(), counts.first) << id;
        EXPECT_GE(x.Audios->size(), counts.second) << id;
        ASSERT_TRUE(x.CommonAudios && !x.CommonAudios->empty()) << id;
        for (const auto& music : *x.CommonAudios) EXPECT_TRUE(demo->AudioDict->contains(music)) << id << " offers " << music;
        for (const auto& v : *x.Videos) EXPECT_TRUE(v.Hash && v.Duration) << id;
    }
    for (const Video* v : demo->Videos()) EXPECT_TRUE(v->Tags && v->Duration && v->Hash) << *v->Title;
    for (const Audio* a : demo->Audios()) EXPECT_TRUE(a->Description && a->Hash) << *a->Title;
    for (const Audio* g : demo->Guides()) EXPECT_TRUE(g->Description && g->Hash) << *g->Title;
    // Every tag in use is described, and one tile stands for all.
    int all = 0;
    // IsAll adds 1 when true and 0 when false, so the sum is the number of tiles that stand for
    // all tags.
    for (const auto& [name, meta] : *demo->TagDict) all += meta.IsAll;
    EXPECT_EQ(all, 1);
    for (const auto& tags : {demo->VideoTags(), demo->AudioTags(), demo->InteractiveTags()})
        for (const auto& t : tags) EXPECT_TRUE(demo->TagDict->contains(t)) << t;
}

namespace {

// The catalogue as reading the whole document into Experiences and then preparing it gives.
std::optional<Experiences> PreparedByDocument(std::string_view text, std::string_view brand) {
    // The slower path that serves as the yardstick for ReadCatalogue. It gives none when reading
    // fails, so both results can be compared even for bad input.
    auto e = lv::json::Read<Experiences>(text);
    if (e) Database::Prepare(*e, brand);
    return e;
}

// Copies every byte, including white space. A missing file gives an empty string, which the test
// below would report through notJson.
std::string FileText(const std::string& path) {
    std::ifstream in(std::string(LV_SOURCE_DIR) + "/" + path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

TEST(CatalogueReading, TheOnePassReaderAgreesWithReadingTheWholeDocument) {
    // No expected values are listed, because the two readers only have to agree. The texts cover a
    // byte order mark, map names that differ in case, repeated maps and items, and unknown keys
    // with nested values to skip. The last group is valid JSON of the wrong shape, which must be
    // refused without being called broken.
    const std::string texts[] = {
        kCatalogue,
        FileText("assets/StaticData/out.json"),
        FileText("tests/data/fixtures/catalogue.json"),
        "\xEF\xBB\xBF{\"AudioDict\": {\"x\": {\"Title\": \"X\"}}}",
        "{}",
        R"({"videodict": {"a": {"Title": "ci"}}, "VideoDict": {"b": {"Title": "exact"}}, "VIDEODICT": {"c": {}}})",
        R"({"videodict": {"a": {"Title": "first"}}, "VideoDICT": {"b": {"Title": "second"}}})",
        R"({"VideoDict": {"a": {"Title": "one"}}, "VideoDict": {"b": {"Title": "two"}}})",
        R"({"videodict": 5, "VideoDict": {"a": {}}})",
        R"({"VideoDict": {"a": {}}, "videodict": 5})",
        R"({"VideoDict": {"a": {"Title": "x"}, "b": {}, "a": {"Title": "y", "Brands": ["demo"]}}})",
        R"({"VideoDict": null, "TagDict": {"t": {"IsAll": true, "Extra": [1, {"deep": [[]]}]}}})",
        R"({"Other": {"VideoDict": {"a": 1}}, "List": [1, {"x": 2}], "GuideDict": {"g": {"Tags": ["a"], "title": "T"}}})",
        R"({"InteractiveDict": {"i": {"Videos": [{"Title": "v", "Tags": null}], "Audios": [], "CommonVideos": ["u"]}}})",
        // Not catalogues:
        "[]", "null", "5", R"("text")", R"({"VideoDict": [1]})", R"({"VideoDict": {"a": 1}})",
        R"({"VideoDict": {"a": null}})", R"({"VideoDict": {"a": []}})", R"({"AudioDict": {"a": {"Size": "big"}}})",
        R"({"TagDict": {"t": {"IsAll": "yes"}}})", R"({"InteractiveDict": {"i": {"Videos": [{"Size": []}]}}})",
    };
    for (const std::string& text : texts) {
        // The third brand, "a", is one that Lake in the fixture catalogue names, while demo and
        // serene appear in the other catalogues.
        for (const char* brand : {"demo", "serene", "a"}) {
            // It starts with the wrong answer, so ReadCatalogue has to set it and cannot merely
            // leave it alone. The loop over broken texts starts from false for the same reason.
            bool notJson = true;
            const auto onePass = Database::ReadCatalogue(text, brand, &notJson);
            EXPECT_FALSE(notJson) << text;
            const auto whole = PreparedByDocument(text, brand);
            EXPECT_EQ(onePass.has_value(), whole.has_value()) << text;
            if (onePass && whole) EXPECT_TRUE(*onePass == *whole) << text.substr(0, 200) << " for " << brand;
        }
    }
    // Text after a complete document counts as broken, and so does a bad literal under a key that
    // the catalogue does not use: values that are skipped must still be valid JSON.
    for (const char* broken : {"", "{", R"({"VideoDict": {"a": {}})", "{} {}", R"({"a": tru})"}) {
        bool notJson = false;
        EXPECT_FALSE(Database::ReadCatalogue(broken, "demo", &notJson)) << broken;
        EXPECT_TRUE(notJson) << broken;
    }
}
