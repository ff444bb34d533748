// Brands as data: reading assets/brands/<id>.json with its themes and images, and the
// clear refusal of unknown ids and broken files.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/fs/Paths.h"
#include "platform/image/Texture.h"
#include "shell/BrandManager.h"

using namespace lv;
namespace fs = std::filesystem;

namespace {

// SetUp installs this as the media folder, so a case that never calls Scratch() reads the brands
// of the source tree.
const fs::path kAssets = fs::path(LV_SOURCE_DIR) / "assets";

class BrandFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The chosen brand and the media folder are static state. Both are reset before and after
        // a case, or a brand loaded by one case would still be there for the next.
        BrandManager::ResetForTests();
        Paths::SetMediaDir(kAssets);
    }
    void TearDown() override {
        BrandManager::ResetForTests();
        Paths::Reset();
    }

    // A media folder of its own: one brand "b" whose files the case changes.
    fs::path Scratch() {
        // The process id keeps two test processes running at the same time out of each other's
        // folder. Within one process the path is the same on each call, so a new Scratch()
        // replaces the folder of the one before.
        const fs::path dir = fs::path(::testing::TempDir()) / ("brand-files-" + std::to_string(::getpid()));
        // Clears what the previous round wrote; a folder that does not exist yet is no error here.
        fs::remove_all(dir);
        fs::create_directories(dir / "brands");
        fs::create_directories(dir / "themes");
        // A complete theme: four colours, four sizes, two fonts. Rows that break something else
        // point to it.
        Write(dir / "themes/t.json", R"({"Colors":["#FFFFFF","#000000","#112233","#445566"],
                                        "TextSizes":[4,3,2,1],"Fonts":["Regular","Bold"]})");
        Texture::Solid(2, 2, 0xffffffff)->SavePng((dir / "logo.png").string());
        Paths::SetMediaDir(dir);
        return dir;
    }
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // next line reads it.
    static void Write(const fs::path& p, const std::string& text) { std::ofstream(p) << text; }
    // `extra` follows a comma, so it must hold at least one "key":value pair and no comma at
    // either end.
    static std::string BrandJson(const std::string& extra) {
        return R"({"Name":"B","BrandId":"b","Logo":"logo.png","Watermark":"logo.png",)" + extra + "}";
    }
};

TEST_F(BrandFilesTest, ShippedBrandsDifferInEverythingTheyShow) {
    BrandSetup demo, serene;
    std::string why;
    ASSERT_TRUE(BrandManager::ReadBrand("demo", demo, &why)) << why;
    ASSERT_TRUE(BrandManager::ReadBrand("serene", serene, &why)) << why;
    EXPECT_NE(demo.brand.Name, serene.brand.Name);
    EXPECT_NE(demo.brand.BrandId, serene.brand.BrandId);
    EXPECT_NE(demo.brand.FirebaseProjectID, serene.brand.FirebaseProjectID);
    EXPECT_FALSE(demo.brand.FirebaseWebApiKey.empty());
    for (const BrandSetup* s : {&demo, &serene}) {
        ASSERT_NE(s->brand.LogoTexture, nullptr);
        ASSERT_NE(s->brand.WatermarkTexture, nullptr);
        EXPECT_TRUE(s->vrUiConfig.Missing().empty());
        EXPECT_TRUE(s->mobileUiConfig.Missing().empty());
    }
    // Compares the pixels. Two loaded textures are separate objects, so comparing pointers would
    // pass even for identical images.
    EXPECT_NE(demo.brand.LogoTexture->rgba, serene.brand.LogoTexture->rgba);
    EXPECT_NE(demo.brand.WatermarkTexture->rgba, serene.brand.WatermarkTexture->rgba);
    EXPECT_NE(demo.vrUiConfig.Colors, serene.vrUiConfig.Colors);
    EXPECT_NE(demo.mobileUiConfig.Colors, serene.mobileUiConfig.Colors);
    // A phone theme of its own (sizes for a hand-held screen).
    EXPECT_NE(demo.vrUiConfig.TextSizes, demo.mobileUiConfig.TextSizes);
    // Matches the whole list and its order, so a brand added to the assets must be added here too.
    EXPECT_EQ(BrandManager::AvailableBrands(), (std::vector<std::string>{"demo", "serene"}));
}

TEST_F(BrandFilesTest, UnknownIdsAreRefusedWithTheKnownOnes) {
    // Gives the build a brand first, so each refusal below can show that it leaves that brand in
    // place.
    ASSERT_TRUE(BrandManager::LoadBrand("demo"));
    // A missing file is not the only reason to refuse: "../brands/demo" joined to the brands
    // folder would reach the real demo.json, yet it must count as unknown.
    for (const char* id : {"nope", "", "../brands/demo", "demo/../demo", "/etc/passwd", "demo.json"}) {
        std::string why;
        EXPECT_FALSE(BrandManager::LoadBrand(id, &why)) << id;
        EXPECT_NE(why.find("unknown brand"), std::string::npos) << why;
        EXPECT_NE(why.find("known: demo, serene"), std::string::npos) << why;
        EXPECT_EQ(BrandManager::Build().brand.BrandId, "demo") << "the build keeps its brand";
    }
}

TEST_F(BrandFilesTest, BrokenBrandFilesSayWhatIsWrong) {
    // Each row pairs the text of a brand file with a fragment of the message it must produce.
    const std::pair<std::string, const char*> cases[] = {
        {"{not json", "not a valid brand file"},
        {R"({"Name": 5, "VrTheme":"t","MobileTheme":"t"})", "not a valid brand file"},
        {BrandJson(R"("VrTheme":"t","MobileTheme":"missing")"), "cannot read theme"},
        {BrandJson(R"("VrTheme":"../t","MobileTheme":"t")"), "VrTheme must name a file"},
        {BrandJson(R"("VrTheme":"short","MobileTheme":"t")"), "4 Colors needed, 2 given"},
        {BrandJson(R"("VrTheme":"badcolour","MobileTheme":"t")"), "not a valid theme"},
        {R"({"Name":"B","Logo":"none.png","Watermark":"logo.png","VrTheme":"t","MobileTheme":"t"})",
         "Logo"},
        {R"({"Name":"B","Logo":"themes","Watermark":"logo.png","VrTheme":"t","MobileTheme":"t"})",
         "themes is not a readable PNG"},  // a folder, not an image
        {R"({"Name":"B","Logo":"logo.png","VrTheme":"t","MobileTheme":"t"})", "Watermark is not set"},
    };
    for (const auto& [text, reason] : cases) {
        const fs::path dir = Scratch();
        // Two colours where four are needed, which gives the "4 Colors needed, 2 given" of its
        // row.
        Write(dir / "themes/short.json", R"({"Colors":["#FFFFFF","#000000"],"TextSizes":[4,3,2,1],"Fonts":["Regular","Bold"]})");
        Write(dir / "themes/badcolour.json", R"({"Colors":["white","#000000","#112233","#445566"],"TextSizes":[4,3,2,1],"Fonts":["Regular","Bold"]})");
        Write(dir / "brands/b.json", text);
        std::string why;
        EXPECT_FALSE(BrandManager::LoadBrand("b", &why)) << text;
        EXPECT_NE(why.find(reason), std::string::npos) << why;
        // The id cannot come from the file's BrandId: the first row has no readable JSON at all.
        EXPECT_NE(why.find("brand 'b'"), std::string::npos) << why;
    }
    // The same folder with a sound file loads.
    const fs::path dir = Scratch();
    // Shows that the refusals above came from the row's text and not from the scratch folder
    // itself.
    Write(dir / "brands/b.json", BrandJson(R"("VrTheme":"t","MobileTheme":"t")"));
    std::string why;
    EXPECT_TRUE(BrandManager::LoadBrand("b", &why)) << why;
    EXPECT_EQ(BrandManager::Build().brand.Name, "B");
    // "#112233" is entry 2 of theme t: 17/255, 34/255 and 51/255, or about 0.067, 0.133 and 0.2.
    // Six digits carry no alpha, so it is 1.
    EXPECT_EQ(BrandManager::Build().vrUiConfig.Colors[2], (Color{0x11 / 255.f, 0x22 / 255.f, 0x33 / 255.f, 1}));
}

// The web API key is a setting of the brand file; no source file carries it.
TEST_F(BrandFilesTest, ApiKeysLiveOnlyInTheBrandFiles) {
    std::vector<std::string> keys;
    for (const auto& id : BrandManager::AvailableBrands()) {
        BrandSetup s;
        ASSERT_TRUE(BrandManager::ReadBrand(id, s));
        // Searching for an empty key succeeds at position 0 of any text, which would fail the
        // check below for each file.
        ASSERT_FALSE(s.brand.FirebaseWebApiKey.empty()) << id;
        keys.push_back(s.brand.FirebaseWebApiKey);
    }
    for (const char* tree : {"src", "tools"}) {
        // The iterator throws if the folder is absent, so a renamed tree fails the case instead of
        // passing with nothing searched.
        for (const auto& e : fs::recursive_directory_iterator(fs::path(LV_SOURCE_DIR) / tree)) {
            const auto ext = e.path().extension();
            if (!e.is_regular_file() || (ext != ".cpp" && ext != ".h" && ext != ".inl")) continue;
            std::ifstream in(e.path());
            const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            for (const auto& key : keys) EXPECT_EQ(text.find(key), std::string::npos) << e.path();
        }
    }
}

}  // namespace
