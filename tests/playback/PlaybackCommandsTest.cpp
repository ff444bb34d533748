#include "PlaybackFixture.h"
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
        EXPECT_FALSE(Player().IsLoading()) << why;
    }
    EXPECT_EQ(PlaybackCommands::Play({"sky", "-", "voice"}), "");
    EXPECT_TRUE(Player().IsLoading());
    EXPECT_FALSE(Player().CurrentAudio.has_value());
    ASSERT_TRUE(Player().CurrentGuide.has_value());
    EXPECT_EQ(Player().CurrentGuide->Hash, "voice");
    Engine::Frame();
    EXPECT_EQ(SceneManager::GetActiveScene().name, "video");
}

}  // namespace
}  // namespace lv::test
