/*
 * Checks how a package listing from a content server is read, matched against a brand's catalogue
 * and compared with the items already on the device. Entry and Doc build the JSON text,
 * Package::Read turns it into a package or a reason for refusing it, and Validate has to run
 * before sizes, patches or per-kind lists are asked for. Stored writes item folders to disk, so
 * one package can be asked again as the store changes. Results are compared by address with
 * entries of the fixture's catalogue, which therefore stays in place for the whole test.
 */
#include "contentserver/Package.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "contentserver/ClientFixture.h"
#include "platform/engine/Log.h"
#include <nlohmann/json.hpp>

using namespace lv;
using namespace lv::test;
namespace fs = std::filesystem;
using FbDatabase::ContentType;

namespace {

// Two videos, a music track, a guide; the guide shares its Id with a video.
constexpr const char* kCatalogue = R"({
  "VideoDict": {"lake": {"Title": "Lake", "Version": 10}, "calm": {"Title": "Calm", "Version": 20}},
  "AudioDict": {"waves": {"Title": "Waves", "Version": 30}},
  "GuideDict": {"calm": {"Title": "Calm voice", "Version": 40}}
})";

// The id goes through the JSON library's dump, so backslashes and a zero byte arrive escaped and
// the text stays valid JSON. Doubled braces are literal ones to fmt. The kinds that match the
// catalogue are 0 for a video, 1 for a music track and 2 for a guide.
std::string Entry(const std::string& id, int kind, int64_t version, int64_t size) {
    return fmt::format(R"({{"Key":{{"Id":{},"ContentType":{}}},"Value":{{"Version":{},"Size":{}}}}})",
                       nlohmann::json(id).dump(), kind, version, size);
}

std::string Doc(std::initializer_list<std::string> entries) {
    std::string s = R"({"Contents":[)";
    bool first = true;
    for (const auto& e : entries) {
        s += (first ? "" : ",") + e;
        first = false;
    }
    return s + "]}";
}

class PackageTest : public ClientFixture {
protected:
    void SetUp() override {
        ClientFixture::SetUp();
        catalogue = *Database::ReadCatalogue(kCatalogue, "demo");
    }
    const FbDatabase::Content& Video(const char* id) { return catalogue.VideoDict->at(id); }
    const FbDatabase::Content& Guide(const char* id) { return catalogue.GuideDict->at(id); }
    const FbDatabase::Content& Audio(const char* id) { return catalogue.AudioDict->at(id); }

    // Installs an item in the store with `bytes` of media and a 10-byte thumbnail.
    void Stored(const FbDatabase::Content& item, int64_t version, size_t bytes) {
        const fs::path dir = ContentDownloader::ContentPath(item);
        fs::create_directories(dir);
        std::ofstream(dir / "data.txt") << std::string(bytes, 'd');
        std::ofstream(dir / "thumb.txt") << std::string(10, 't');
        // The version is text in a file of its own and does not count towards the item's size: 90
        // bytes of media and the 10-byte thumbnail make 100.
        std::ofstream(dir / "version") << version;
    }

    FbDatabase::Experiences catalogue;
};

// Two stages can refuse a document: text that does not parse is "not JSON", while text that parses
// but has the wrong shape is "not a valid package".
TEST_F(PackageTest, DocumentsThatAreNotAPackageGiveNoneAndAReason) {
    const std::pair<const char*, const char*> cases[] = {
        {"", "not JSON"},
        {"{\"Contents\": [", "not JSON"},
        {"[]", "not a valid package"},
        {"\"package\"", "not a valid package"},
        {"{}", "not a valid package"},
        {"{\"Contents\": null}", "not a valid package"},
        {"{\"Contents\": {\"lake\": {}}}", "not a valid package"},
        {"{\"Contents\": [{\"Key\": {\"Id\": \"lake\"}}]}", "not a valid package"},
    };
    for (const auto& [text, reason] : cases) {
        std::string why;
        EXPECT_FALSE(Package::Read(text, &why)) << text;
        EXPECT_NE(why.find(reason), std::string::npos) << text << ": " << why;
    }
    // The same (Id, kind) twice is not a package; the same Id with two kinds is.
    std::string why;
    // The two entries differ in version and size, so neither silently wins over the other: the
    // whole document is refused.
    EXPECT_FALSE(Package::Read(Doc({Entry("lake", 0, 1, 1), Entry("lake", 0, 2, 2)}), &why));
    const auto ok = Package::Read(Doc({Entry("calm", 0, 1, 1), Entry("calm", 2, 2, 2)}));
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->Contents->size(), 2u);
}

// Twelve entries go in. Eleven are dropped one by one, for their id, size, kind or version, and
// lake is kept, so one bad entry does not cost the whole package.
TEST_F(PackageTest, EntriesTheStoreCouldNeverHoldAreDroppedAndLogged) {
    LogCapture log;
    const auto p = Package::Read(Doc({
        Entry("..", 0, 1, 1), Entry(".", 0, 1, 1), Entry("a/b", 0, 1, 1), Entry("", 0, 1, 1),
        Entry(std::string("a\0b", 3), 0, 1, 1), Entry("a\\b", 0, 1, 1), Entry(std::string(300, 'x'), 0, 1, 1),
        Entry("negative", 0, 1, -1), Entry("absurd", 0, 1, int64_t{1} << 50), Entry("game", 3, 1, 1),
        Entry("unstorable", 0, -1, 1), Entry("lake", 0, 7, 100),
    }));
    ASSERT_TRUE(p);
    ASSERT_EQ(p->Contents->size(), 1u);
    EXPECT_EQ(p->Contents->begin()->first.Id, "lake");
    EXPECT_EQ(p->Contents->begin()->second, (ContentLocalMeta{7, 100}));
    int dropped = 0;
    for (const auto& line : log.Lines()) {
        dropped += line.text.find("dropped") != std::string::npos;
        // An id with a zero byte must not put that byte into the log raw.
        EXPECT_EQ(line.text.find('\0'), std::string::npos);
        EXPECT_LT(line.text.size(), 300u) << "a long id is cut in the log";
    }
    EXPECT_EQ(dropped, 11) << log.All();
    // Nothing was created anywhere for them.
    EXPECT_TRUE(ContentDownloader::ContentDirectories().empty());
}

// Five entries shrink to three: "stranger" is in no dictionary, and "waves" with kind 0 finds no
// video of that id although a music track has it.
TEST_F(PackageTest, ValidateMatchesIdAndKindInTheCatalogueOrder) {
    auto p = Package::Read(Doc({Entry("lake", 0, 1, 100), Entry("calm", 2, 2, 200), Entry("waves", 1, 3, 300),
                                Entry("stranger", 0, 4, 400), Entry("waves", 0, 5, 500)}));
    ASSERT_TRUE(p);
    p->Validate(catalogue);
    // Music tracks, then guides, then videos; "calm" is a guide here, not the video.
    ASSERT_EQ(p->ContentDict.size(), 3u);
    EXPECT_EQ(p->ContentDict[0].first, &Audio("waves"));
    EXPECT_EQ(p->ContentDict[1].first, &Guide("calm"));
    EXPECT_EQ(p->ContentDict[2].first, &Video("lake"));
    EXPECT_EQ(p->Contents->size(), 3u);
    EXPECT_EQ(p->Videos().size(), 1u);
    EXPECT_EQ(p->Audios().size(), 1u);
    EXPECT_EQ(p->Guides().size(), 1u);
    // The package's "calm" is the guide, so the video with the same id has no entry.
    EXPECT_EQ(p->MetaOf(&Video("calm")), nullptr);
}

TEST_F(PackageTest, NetSizeAndPatchFollowTheStore) {
    auto p = Package::Read(Doc({Entry("lake", 0, 1, 1000), Entry("calm", 0, 2, 2000), Entry("waves", 1, 3, 3000)}));
    ASSERT_TRUE(p);
    p->Validate(catalogue);
    // Nothing stored: everything comes over.
    EXPECT_EQ(p->GetNetSize(), 6000);
    EXPECT_EQ(p->GetPatch(false).size(), 3u);
    EXPECT_TRUE(p->GetPatch(true).empty());

    Stored(Video("lake"), 1, 90);    // current: counts as what it holds (100 bytes)
    Stored(Video("calm"), 9, 490);   // out of date: counts as the package's size
    Stored(Guide("calm"), 40, 190);  // not in the package: only taken away
    // What the device will hold, 5100 bytes, less the 800 it holds now gives 4300. For lake the
    // 100 bytes on disk count, not the 1000 the package states.
    EXPECT_EQ(p->GetNetSize(), 100 + 2000 + 3000 - (100 + 500 + 200));
    // calm is stored at version 9 and the package has 2, yet it is in the patch: a different
    // version counts as out of date, even a higher one. GetPatch(false) lists what must come over,
    // GetPatch(true) what is current already.
    const auto patch = p->GetPatch(false);
    EXPECT_EQ(patch, (std::vector<const FbDatabase::Content*>{&Audio("waves"), &Video("calm")}));
    EXPECT_EQ(p->GetPatch(true), (std::vector<const FbDatabase::Content*>{&Video("lake")}));
}

TEST_F(PackageTest, AnAllCurrentPackageNetsTheNegativeOfTheOtherItems) {
    auto p = Package::Read(Doc({Entry("lake", 0, 1, 1000)}));
    ASSERT_TRUE(p);
    p->Validate(catalogue);
    Stored(Video("lake"), 1, 90);
    EXPECT_EQ(p->GetNetSize(), 0);
    Stored(Audio("waves"), 30, 290);
    // lake cancels itself out, 100 less 100, and the 300 bytes of waves are not in the package, so
    // only their removal is left.
    EXPECT_EQ(p->GetNetSize(), -300);
    EXPECT_TRUE(p->GetPatch(false).empty());
}

}  // namespace
