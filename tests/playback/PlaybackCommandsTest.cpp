/*
 * Drives the Play command through the string it returns: empty when playback has begun, otherwise
 * the reason it was refused. Both tests boot the fixture's scenes and then look at the player,
 * first with only the packaged files to go by, then with a catalogue that the test writes and
 * loads itself.
 */
#include <fstream>

#include "PlaybackFixture.h"
#include "data/Database.h"
#include "playback/PlaybackCommands.h"

namespace lv::test {
namespace {

TEST_F(PlaybackTest, PlayCommandRefusesBadArgumentsAndStartsFromPackagedMedia) {
    Boot();
    const std::pair<std::vector<std::string>, const char*> refused[] = {
        {{}, "usage"},
        {{"sky", "tones", "voice", "extra"}, "usage"},
        {{"../sky"}, "not an item hash"},
        {{".."}, "not an item hash"},
        {{"missing"}, "no packaged media"},
        {{"sky", "missing"}, "no packaged media"},
    };
    for (const auto& [args, why] : refused) {
        EXPECT_NE(PlaybackCommands::Play(args).find(why), std::string::npos) << why;
        // A refused call has to leave the player idle, which also gives the next case the same
        // starting state.
        EXPECT_FALSE(Player().IsLoading()) << why;
    }
    // The dash leaves the music out but keeps its place, so voice is still read as the guide.
    EXPECT_EQ(PlaybackCommands::Play({"sky", "-", "voice"}), "");
    EXPECT_TRUE(Player().IsLoading());
    EXPECT_FALSE(Player().CurrentAudio.has_value());
    ASSERT_TRUE(Player().CurrentGuide.has_value());
    EXPECT_EQ(Player().CurrentGuide->Hash, "voice");
    Engine::Frame();
    EXPECT_EQ(SceneManager::GetActiveScene().name, "video");
}

TEST_F(PlaybackTest, PlayCommandTakesTheCatalogueRecordWhenTheCatalogueHasLoaded) {
    Boot();
    std::ofstream(_dir / "StaticData" / "out.json")
        << R"({"VideoDict": {"v-sky": {"Title": "Sky at Dusk", "Hash": "sky", "Watermarked": true}},
              "AudioDict": {"a-tones": {"Title": "Tones", "Hash": "tones", "Url": "u"}},
              "GuideDict": {"g-voice": {"Title": "Voice", "Hash": "voice", "Url": "u", "ContentType": 2}}})";
    bool loaded = false;
    Database::GetExperiences([&](const FbDatabase::Experiences&) { loaded = true; });
    ASSERT_TRUE(Engine::RunUntil([&] { return loaded; }, 10));
    // Video and guide are named by catalogue key, the music by its hash: tones has to lead to the
    // record a-tones.
    EXPECT_EQ(PlaybackCommands::Play({"v-sky", "tones", "g-voice"}), "");
    ASSERT_TRUE(Player().CurrentVideo.has_value());
    EXPECT_EQ(Player().CurrentVideo->Title, "Sky at Dusk");
    EXPECT_EQ(Player().CurrentAudio->Id, "a-tones");
    EXPECT_EQ(Player().CurrentGuide->Title, "Voice");
    ASSERT_TRUE(Engine::RunUntil([] { return !Player().IsLoading(); }));
    EXPECT_TRUE(Video()._sphereWatermark->ActiveSelf());
}

}  // namespace
}  // namespace lv::test
