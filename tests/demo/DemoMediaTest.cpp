// The demo media is what its catalogue says: every item has its media and thumbnail, every
// video lasts what its card says (the summary and the end of a session agree with the
// file), and every picture the screens ask for by web address is packaged, so the image
// cache has nothing to fetch.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "data/Database.h"
#include "data/LocalMetadata.h"
#include "platform/media/MediaFiles.h"
#include "store/ImageDownloader.h"

using namespace lv;
namespace fs = std::filesystem;

namespace {

// Two helpers turn StaticData/out.json into one parsed catalogue per brand, and the three tests
// walk those catalogues and look for the matching files on disk. An item's hash names its files
// under Audio and Thumb, while a picture's web address is mapped to a file name under Static. The
// media root is fixed at compile time by LV_DEMO_MEDIA, and the tests only read from it.
const fs::path Media = LV_DEMO_MEDIA;

// A file that cannot be opened gives an empty string, so a missing picture simply fails the JPEG
// check. Binary mode keeps the bytes as they are.
std::string Text(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<FbDatabase::Experiences> Catalogues() {
    std::vector<FbDatabase::Experiences> out;
    const std::string text = Text(Media / "StaticData" / "out.json");
    for (const char* brand : {"demo", "serene"}) {
        auto c = Database::ReadCatalogue(text, brand);
        // A brand that fails to parse is recorded as a failure and left out, so the other one is
        // still checked.
        if (c) out.push_back(std::move(*c));
        else ADD_FAILURE() << "the demo catalogue does not read for " << brand;
    }
    return out;
}

// Seconds of an m:ss text, or -1.
double DurationSeconds(const std::string& text) {
    int m = 0, s = 0;
    char colon = 0;
    std::istringstream in(text);
    // The peek refuses trailing text: "1:30" gives 90, but "1:30x", "90" and an empty text give
    // -1.
    return (in >> m >> colon >> s) && colon == ':' && in.peek() == EOF ? m * 60.0 + s : -1;
}

bool IsJpeg(const fs::path& p) {
    // Taking substr from position 0 is valid even on an empty string, so a short file compares
    // unequal instead of throwing.
    const std::string head = Text(p).substr(0, 3);
    return head == "\xFF\xD8\xFF";
}

}  // namespace

TEST(DemoMedia, EveryItemHasItsMediaAndThumbnail) {
    ASSERT_TRUE(fs::exists(Media / "StaticData" / "out.json")) << "the build makes the demo media into " << Media;
    const fs::path audio = Media / "StaticData" / "Audio", thumb = Media / "StaticData" / "Thumb";
    for (const auto& c : Catalogues()) {
        std::vector<const FbDatabase::Content*> items;
        for (const auto* v : c.Videos()) items.push_back(v);
        for (const auto* a : c.Audios()) items.push_back(a);
        for (const auto* g : c.Guides()) items.push_back(g);
        for (const FbDatabase::Content* item : items) {
            const std::string hash = item->Hash.value_or("");
            // file_size throws when the file is missing, which also fails the test; the comparison
            // catches a file that is there but empty.
            EXPECT_GT(fs::file_size(audio / (hash + ".mp3")), 0u) << hash;
            EXPECT_TRUE(IsJpeg(thumb / (hash + ".jpg"))) << hash;
        }
        for (const auto* x : c.Interactives()) {
            EXPECT_TRUE(IsJpeg(thumb / (x->Hash.value_or("") + ".jpg"))) << *x->Title;
            for (const auto& a : x->Audios.value_or(std::vector<FbDatabase::Audio>{}))
                EXPECT_GT(fs::file_size(audio / (a.Hash.value_or("") + ".mp3")), 0u) << *x->Title;
        }
    }
    EXPECT_GT(fs::file_size(Media / "MainMenu.mp4"), 0u);
    EXPECT_GT(fs::file_size(Media / "Intro.mp4"), 0u);
}

TEST(DemoMedia, EveryVideoLastsWhatItsCardSays) {
    if (!::lv::test::HaveFfmpeg()) GTEST_SKIP() << "no ffprobe";
    int checked = 0;
    for (const auto& c : Catalogues()) {
        std::vector<const FbDatabase::Video*> videos = c.Videos();
        for (const auto* x : c.Interactives())
            for (const auto& v : *x->Videos) videos.push_back(&v);
        for (const FbDatabase::Video* v : videos) {
            // Videos are stored in the Audio folder with the .mp3 extension too.
            const std::string path = (Media / "StaticData" / "Audio" / (v->Hash.value_or("") + ".mp3")).string();
            const double said = DurationSeconds(v->Duration.value_or(""));
            ASSERT_GE(said, 0) << v->Hash.value_or("") << ": \"" << v->Duration.value_or("") << "\"";
            // Cards hold whole seconds, so the tolerance covers rounding and a little more: "1:30"
            // accepts about 89.4 to 90.6 s.
            EXPECT_NEAR(::lv::test::ProbeDurationMs(path) / 1000, said, 0.6) << path;
            ++checked;
        }
    }
    // Without this, catalogues with no videos would pass unchecked.
    EXPECT_GT(checked, 0);
}

TEST(DemoMedia, EveryPictureOfAWebAddressIsPackaged) {
    std::vector<std::string> addresses = {*LocalMetadata::NoGuide().ThumbnailUrl, *LocalMetadata::Tutorial().ThumbnailUrl};
    for (const auto& c : Catalogues())
        for (const auto& [tag, meta] : *c.TagDict)
            for (const auto& a : {meta.ThumbnailUrl, meta.IconUrl})
                if (a && !a->empty()) addresses.push_back(*a);
    for (const std::string& a : addresses)
        EXPECT_TRUE(IsJpeg(Media / "Static" / ImageDownloader::FileName(a))) << a;
}
