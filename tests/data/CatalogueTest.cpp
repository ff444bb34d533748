/*
 * Reads a catalogue JSON fixture from the source tree into Experiences and checks what the typed
 * lists, the tag lists and the maps give back. The file goes through Fixture as raw text and
 * LoadFixture as a parsed value, and the tests then compare titles in file order. The Content
 * tests use the same fixture, or items built by hand, for tag filtering and the choice of preview
 * address. The LocalMetadata test needs no file, as those entries are built in.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "data/Experiences.h"
#include "data/LocalMetadata.h"
#include "platform/engine/Log.h"
#include "platform/json/Json.h"

using namespace lv::FbDatabase;
using lv::json::Read;
using lv::json::Write;

namespace {

// Reads the bytes as they stand, without newline translation. A file that cannot be opened gives
// an empty string and no error here, so the caller has to notice.
std::string Fixture(const char* name) {
    std::ifstream in(std::string(LV_SOURCE_DIR) + "/tests/data/fixtures/" + name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// ADD_FAILURE records the failure without leaving the function, which the ASSERT macros cannot do
// in a function that returns a value. The test then goes on with an empty Experiences.
Experiences LoadFixture() {
    auto e = Read<Experiences>(Fixture("catalogue.json"));
    if (!e) ADD_FAILURE() << "fixture catalogue does not read";
    return e.value_or(Experiences{});
}

template <class T> std::vector<std::string> Titles(const std::vector<const T*>& items) {
    std::vector<std::string> titles;
    for (const T* i : items) titles.push_back(i->Title.value_or("<none>"));
    return titles;
}

}  // namespace

TEST(Experiences, ReadsTheCatalogueFileInFileOrder) {
    const Experiences e = LoadFixture();
    EXPECT_EQ(Titles(e.Videos()), (std::vector<std::string>{"Lake", "Forest", "Plain"}));
    EXPECT_EQ(Titles(e.Audios()), (std::vector<std::string>{"One", "Two", "Three"}));
    EXPECT_EQ(Titles(e.Guides()), (std::vector<std::string>{"Breath"}));
    ASSERT_EQ(e.Interactives().size(), 1u);

    // The reference points into the map inside e, so e has to stay alive while it is used.
    const Video& lake = e.VideoDict->at("v-lake");
    EXPECT_EQ(lake.Size, 120);
    EXPECT_EQ(lake.Version, 3);
    EXPECT_EQ(lake.Duration, "4:10");
    EXPECT_TRUE(lake.Watermarked);
    EXPECT_FALSE(lake.DisallowGuide);
    EXPECT_EQ(lake.Brands, (std::vector<std::string>{"a", "b"}));
    EXPECT_FALSE(lake.Id);  // filled in when the catalogue is prepared, not by the file
    EXPECT_FALSE(e.VideoDict->at("v-forest").Brands);
    // This value is far above 2147483647, so Version has to be wider than 32 bits.
    EXPECT_EQ(e.AudioDict->at("a-one").Version, 1559929947123);
    EXPECT_EQ(e.AudioDict->at("a-two").Tags, (std::vector<std::string>{"B", "C"}));  // "tags" ignoring case
    EXPECT_EQ(e.GuideDict->at("g-breath").ContentType, ContentType::Guide);       // by name

    const Interactive& walk = e.InteractiveDict->at("walk");
    ASSERT_TRUE(walk.Videos && walk.Audios);
    EXPECT_EQ(walk.Videos->size(), 2u);
    EXPECT_EQ((*walk.Audios)[0].Title, "Voice");
    EXPECT_EQ(walk.CommonAudios, (std::vector<std::string>{"a-one"}));

    EXPECT_TRUE(e.TagDict->at("All").IsAll);
    EXPECT_EQ(e.TagDict->at("Water").IconUrl, "i/water.png");
}

TEST(Experiences, WritesAndReadsBackUnchanged) {
    const Experiences e = LoadFixture();
    // Equality covers the whole catalogue, but a member lost in writing shows only where the
    // fixture gives it a value other than its default.
    auto again = Read<Experiences>(Write(e));
    ASSERT_TRUE(again);
    EXPECT_EQ(*again, e);
}

TEST(Experiences, MissingMapsReadAsAbsentAndGiveNoItems) {
    auto e = Read<Experiences>(R"({"VideoDict":{"v":{"Title":"Only","Tags":["T"]}}})");
    ASSERT_TRUE(e);
    // Plain reading leaves a missing map absent, and the list methods must cope with that.
    // Database::ReadCatalogue differs: it puts empty maps in their place.
    EXPECT_FALSE(e->InteractiveDict);
    EXPECT_TRUE(e->Interactives().empty());
    EXPECT_TRUE(e->InteractiveTags().empty());
    EXPECT_TRUE(e->Guides().empty());
    EXPECT_EQ(e->VideoTags(), std::vector<std::string>{"T"});
}

TEST(Experiences, TagListsAreDistinctInOrderOfFirstAppearance) {
    const Experiences e = LoadFixture();
    EXPECT_EQ(e.AudioTags(), (std::vector<std::string>{"A", "B", "C"}));
    // Lake gives Water and Calm, then Forest gives Nature and Water. The second Water is skipped,
    // and Plain adds nothing.
    EXPECT_EQ(e.VideoTags(), (std::vector<std::string>{"Water", "Calm", "Nature"}));
    EXPECT_EQ(e.InteractiveTags(), std::vector<std::string>{"Ritual"});
}

TEST(Experiences, ABrokenCatalogueGivesNone) {
    // Each text is valid JSON with one value of the wrong kind: text for a number, an array for a
    // map, a bad number in a nested item, an unknown enumeration name. One bad value, however
    // deep, rejects the whole catalogue.
    const char* cases[] = {
        R"({"VideoDict":{"v":{"Size":"big"}}})",
        R"({"AudioDict":[]})",
        R"({"InteractiveDict":{"w":{"Videos":[{"Order":"first"}]}}})",
        R"({"VideoDict":{"v":{"ContentType":"Movie"}}})",
    };
    for (const char* text : cases) {
        lv::LogCapture log;
        EXPECT_FALSE(Read<Experiences>(text)) << text;
        EXPECT_TRUE(log.Contains("JSON")) << text;
    }
}

TEST(Content, FilterByTags) {
    const Experiences e = LoadFixture();
    const auto videos = e.Videos();  // Lake [Water, Calm], Forest [Nature, Water], Plain none
    struct Case {
        TagList tags;
        std::vector<std::string> titles;
    };
    // No list means no filter, while an empty list selects just the items without tags. Otherwise
    // one shared tag is enough: for Nature and Calm, Lake matches by Calm and Forest by Nature,
    // and the result keeps the order of the videos, not of the tags.
    const Case cases[] = {
        {std::nullopt, {"Lake", "Forest", "Plain"}},
        {std::vector<std::string>{}, {"Plain"}},
        {std::vector<std::string>{"Water"}, {"Lake", "Forest"}},
        {std::vector<std::string>{"Nature", "Calm"}, {"Lake", "Forest"}},
        {std::vector<std::string>{"Calm"}, {"Lake"}},
        {std::vector<std::string>{"calm"}, {}},  // tag names are compared exactly
        {std::vector<std::string>{"Other"}, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Titles(Content::FilterByTags(videos, c.tags)), c.titles);
        // the same on a list of values
        std::vector<Video> values;
        for (const Video* v : videos) values.push_back(*v);
        std::vector<std::string> titles;
        for (const Video& v : Content::FilterByTags(values, c.tags)) titles.push_back(*v.Title);
        EXPECT_EQ(titles, c.titles);
    }
}

TEST(Content, AutoPreviewUrlFallsBackForExperiences) {
    Video first;
    first.Url = "first.mp4";
    Video noUrl;
    struct Case {
        std::optional<std::string> preview;
        std::optional<std::vector<Video>> videos;
        TagList common;
        std::optional<std::string> expected;
    };
    // The order is the item's own preview, the first video's Url, then the first common video.
    // Only the first video counts: with {noUrl, first} the answer is "c.mp4", not "first.mp4".
    const Case cases[] = {
        {"preview.mp4", std::vector<Video>{first}, std::vector<std::string>{"c.mp4"}, "preview.mp4"},
        {std::nullopt, std::vector<Video>{first}, std::vector<std::string>{"c.mp4"}, "first.mp4"},
        {std::nullopt, std::vector<Video>{noUrl, first}, std::vector<std::string>{"c.mp4"}, "c.mp4"},
        {std::nullopt, std::vector<Video>{}, std::vector<std::string>{"c.mp4"}, "c.mp4"},
        {std::nullopt, std::nullopt, std::vector<std::string>{"c.mp4", "d.mp4"}, "c.mp4"},
        {std::nullopt, std::vector<Video>{noUrl}, std::vector<std::string>{}, std::nullopt},
        {std::nullopt, std::nullopt, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        Interactive i;
        i.PreviewUrl = c.preview;
        i.Videos = c.videos;
        i.CommonVideos = c.common;
        const Content& asContent = i;  // the override is reached through the base
        EXPECT_EQ(asContent.AutoPreviewUrl(), c.expected);
    }
    Video v;
    v.PreviewUrl = "own.mp4";
    v.Url = "file.mp4";
    EXPECT_EQ(static_cast<const Content&>(v).AutoPreviewUrl(), "own.mp4");
    EXPECT_FALSE(Video{}.AutoPreviewUrl());
}

TEST(LocalMetadata, BuiltInEntries) {
    const Video& t = lv::LocalMetadata::Tutorial();
    // Comparing addresses shows that both calls return the same object, not two equal ones.
    EXPECT_EQ(&t, &lv::LocalMetadata::Tutorial());  // made once
    EXPECT_EQ(t.ContentType, ContentType::Video);
    EXPECT_EQ(t.Id, "@tutorial");
    EXPECT_FALSE(t.Brands);
    EXPECT_EQ(t.Title, "How to Use LumivaleVR");
    EXPECT_EQ(t.Size, 246);
    EXPECT_EQ(t.Version, 1559929947);
    EXPECT_EQ(t.Duration, "2:06");
    ASSERT_TRUE(t.Url && t.ThumbnailUrl);
    // Searching backwards from position 0 can match only at the start, so a result of 0 means that
    // the address begins with FileStorage.
    EXPECT_EQ(t.Url->rfind(lv::LocalMetadata::FileStorage, 0), 0u);
    EXPECT_NE(*t.Url, *t.ThumbnailUrl);

    const Audio& n = lv::LocalMetadata::NoGuide();
    EXPECT_EQ(&n, &lv::LocalMetadata::NoGuide());
    EXPECT_EQ(n.ContentType, ContentType::Guide);
    EXPECT_EQ(n.Id, "@noguide");
    EXPECT_EQ(n.Title, "None");
    EXPECT_FALSE(n.Brands);
    EXPECT_FALSE(n.Url);  // no media: means no guide
    ASSERT_TRUE(n.ThumbnailUrl);
    EXPECT_EQ(n.ThumbnailUrl->rfind(lv::LocalMetadata::FileStorage, 0), 0u);
}
