// The scenic player on real small files, headless: opening, volumes and ceilings, the
// loading phase with the cover fade, and the way back to the main menu.
#include <cmath>

#include "PlaybackFixture.h"
#include "playback/VideoControl.h"
#include "playback/VideoScene.h"
#include "startup/StartScene.h"
#include "store/ContentDownloader.h"

namespace lv::test {
namespace {


TEST_F(PlaybackTest, LoadAndPlayOpensEverythingPausedThenStartsSoundAfterThePicture) {
    Boot();
    Settings::SetFloat("AudioVolume", 0.5f);
    Settings::SetFloat("GuideVolume", 0.8f);
    // Something plays before: the background video of the main menu.
    ASSERT_TRUE(Engine::RunUntil([] { return Video().FadeDone() && Video().EventPlayer().IsPlaying(); }));

    Player().LoadAndPlay(Sky(true), Music(), Guide());
    EXPECT_TRUE(Player().IsLoading());
    EXPECT_FALSE(Video().EventPlayer().IsPlaying());
    ASSERT_EQ(Audio().ChannelCount(), 2);
    EXPECT_FLOAT_EQ(Channel(0).Volume(), 0.4f * 0.5f);
    EXPECT_FLOAT_EQ(Channel(1).Volume(), 0.8f);
    EXPECT_FLOAT_EQ(Video().EventPlayer().Volume(), 0);
    EXPECT_TRUE(Channel(0).IsLooping());
    EXPECT_FALSE(Channel(1).IsLooping());
    EXPECT_EQ(Settings::GetFloat("AudioVolume"), 0.5f);

    Engine::Frame();
    EXPECT_EQ(SceneManager::GetActiveScene().name, "video");
    EXPECT_TRUE(Loading::Instance->IsVisible());

    // Frame by frame: no sound before the picture has run 100 ms and the covers fade out.
    int fadeInFrames = 0;
    bool soundStarted = false;
    ShellRenderer* shell = Video()._sphereFade.Get();
    ASSERT_NE(shell, nullptr);
    ASSERT_TRUE(RunUntilWatching([&] { return !Player().IsLoading(); },
                                 [&] {
                                     if (shell->from.color == Color::Clear() && shell->to.color == Color::Black()) ++fadeInFrames;
                                     const bool sounding = Channel(0).IsPlaying() || Channel(1).IsPlaying();
                                     if (sounding && !soundStarted) {
                                         soundStarted = true;
                                         EXPECT_TRUE(Video().FadeDone());
                                         EXPECT_GE(Video().EventPlayer().CurrentTimeMs(), 100);
                                     }
                                     if (Player().IsLoading()) EXPECT_FALSE(sounding);
                                 }));
    // The covers take a quarter of a second to close (at 72 frames per second).
    EXPECT_NEAR(fadeInFrames, 0.25f / kPlaybackStep, 2);
    EXPECT_TRUE(Channel(0).IsPlaying());
    EXPECT_TRUE(Channel(1).IsPlaying());
    EXPECT_TRUE(Video().EventPlayer().IsPlaying());
    EXPECT_TRUE(Video().EventPlayer().MediaPath().ends_with("sky.mp3"));
    EXPECT_TRUE(Channel(0).MediaPath().ends_with("tones.mp3"));
    EXPECT_TRUE(Channel(1).MediaPath().ends_with("voice.mp3"));

    // The fade-out ends with clear covers; the picture is on the watermarked sphere.
    RunSeconds(0.3);
    EXPECT_EQ(shell->from.color, Color::Clear());
    EXPECT_EQ(shell->to.color, Color::Clear());
    EXPECT_TRUE(Video()._sphereTarget->ActiveSelf());
    EXPECT_FALSE(Video()._planeTarget->ActiveSelf());
    EXPECT_TRUE(Video()._sphereWatermark->ActiveSelf());
    EXPECT_FALSE(Loading::Instance->IsVisible());
}

TEST_F(PlaybackTest, MusicCeilingDependsOnTheGuideAndMissingKeysMeanFull) {
    struct Case {
        const char* name;
        bool stored;
        bool guide;
        bool guideHasUrl;
        float music;  // expected gain of channel 0
        float voice;  // expected gain of channel 1
    };
    const Case cases[] = {
        {"stored, with guide", true, true, true, 0.4f * 0.5f, 0.8f},
        {"stored, no guide", true, false, true, 0.6f * 0.5f, 0.8f},
        {"nothing stored, with guide", false, true, true, 0.4f, 1.f},
        {"nothing stored, no guide", false, false, true, 0.6f, 1.f},
        {"guide without an address counts as none", false, true, false, 0.6f, 1.f},
    };
    Boot();
    for (const Case& c : cases) {
        Settings::DeleteAll();
        if (c.stored) {
            Settings::SetFloat("AudioVolume", 0.5f);
            Settings::SetFloat("GuideVolume", 0.8f);
        }
        std::optional<FbDatabase::Audio> guide;
        if (c.guide) {
            guide = Guide();
            if (!c.guideHasUrl) guide->Url.reset();
        }
        Player().LoadAndPlay(Sky(), Music(), guide);
        EXPECT_FLOAT_EQ(Channel(0).Volume(), c.music) << c.name;
        EXPECT_FLOAT_EQ(Channel(1).Volume(), c.voice) << c.name;
        EXPECT_EQ(Player().CurrentGuide.has_value(), c.guide && c.guideHasUrl) << c.name;
        if (!Player().CurrentGuide) EXPECT_FALSE(Channel(1).IsOpened()) << c.name;
        // The setters store what they applied.
        EXPECT_FLOAT_EQ(Settings::GetFloat("AudioVolume"), c.stored ? 0.5f : 1.f) << c.name;
    }
}

TEST_F(PlaybackTest, AudioVolumeReadsAsAShareOfTheCeiling) {
    Boot();
    Player().LoadAndPlay(Sky(), Music(), Guide());
    Audio().SetTargetChannel(0);
    Channel(0).SetVolume(0.2f);
    EXPECT_FLOAT_EQ(Player().AudioVolume(), 0.5f);
    Player().SetGuideVolume(0.3f);
    EXPECT_FLOAT_EQ(Player().GuideVolume(), 0.3f);
    EXPECT_EQ(Audio().TargetChannel(), 1);  // reading retargets
    EXPECT_FLOAT_EQ(Settings::GetFloat("GuideVolume"), 0.3f);
}

TEST_F(PlaybackTest, EndOfTheVideoReturnsToTheMainMenuAndItsBackgroundVideo) {
    Boot();
    StartAndLoad(Sky(), Music(), std::nullopt);
    Video().Events.push_back(std::make_shared<TimeLineEvent>(100.f, nullptr));
    Audio().Events.push_back(std::make_shared<TimeLineEvent>(100.f, nullptr));
    ASSERT_TRUE(Engine::RunUntil([] { return SceneManager::GetActiveScene().name == "main"; }));
    EXPECT_FALSE(Player().CurrentVideo.has_value());
    EXPECT_FALSE(Player().CurrentAudio.has_value());
    EXPECT_TRUE(Video().Events.empty());
    EXPECT_TRUE(Audio().Events.empty());
    EXPECT_FALSE(Channel(0).IsPlaying());
    ASSERT_TRUE(Engine::RunUntil([] { return Video().FadeDone() && Video().EventPlayer().IsPlaying(); }));
    EXPECT_TRUE(Video().EventPlayer().MediaPath().ends_with("MainMenu.mp4"));
    EXPECT_FALSE(Video().IsTouchRotationActive());
}

TEST_F(PlaybackTest, TheBackgroundVideoStartsAgainWithANewFadeEachTimeItEnds) {
    Boot();
    for (int round = 0; round < 2; ++round) {
        // The end of the media closes the covers again before it plays anew.
        ASSERT_TRUE(Engine::RunUntil([] { return !Video().FadeDone(); })) << round;
        ASSERT_TRUE(Engine::RunUntil([] { return Video().FadeDone(); })) << round;
        EXPECT_LT(Video().EventPlayer().CurrentTimeMs(), 1000) << round;
        EXPECT_TRUE(Video().EventPlayer().MediaPath().ends_with("MainMenu.mp4"));
    }
}

// A video asked for while the one before it is ending is the one that plays: an interactive
// experience opens its first video over the menu's background video (nothing stops that),
// whose end, falling within the switch's cover fade, must not start it again over the new one.
TEST_F(PlaybackTest, AVideoStartedAsTheBackgroundVideoEndsIsTheOneThatPlays) {
    Boot();
    ASSERT_TRUE(Engine::RunUntil([] { return Video().FadeDone() && Video().EventPlayer().IsPlaying(); }));
    MediaPlayer& background = Video().EventPlayer();
    ASSERT_TRUE(background.MediaPath().ends_with("MainMenu.mp4"));
    // Its end falls within the cover's fade of the next video.
    background.Seek(background.DurationMs() - VideoController::ForcedFadeTime * 500);
    ASSERT_TRUE(Engine::RunUntil([&] { return !background.IsSeeking(); }));
    const std::string next = ContentDownloader::LocalDataPathOrUrl(Sky());
    int finished = 0;
    Video().PlayVideoFromPath(next, true, false, [&] { ++finished; });
    ASSERT_TRUE(Engine::RunUntil([] { return Video().FadeDone() && Video().EventPlayer().IsPlaying(); }));
    RunSeconds(1);
    EXPECT_EQ(Video().EventPlayer().MediaPath(), next);
    EXPECT_EQ(finished, 0);
}

TEST_F(PlaybackTest, TheStartScreenStartsTheBackgroundVideoThroughItsHook) {
    Boot();
    Player().LoadAndPlay(Sky(), Music(), std::nullopt);
    ASSERT_TRUE(StartScene::PlayDefaultVideo);
    StartScene::PlayDefaultVideo();
    EXPECT_FALSE(Player().CurrentVideo.has_value());
    ASSERT_TRUE(Engine::RunUntil([] { return Video().FadeDone() && Video().EventPlayer().IsPlaying(); }));
    EXPECT_TRUE(Video().EventPlayer().MediaPath().ends_with("MainMenu.mp4"));
    Engine::Reset();
    EXPECT_FALSE(StartScene::PlayDefaultVideo);
}

TEST_F(PlaybackTest, AVideoThatNeverOpensKeepsTheLoadingOverlayUp) {
    Boot();
    auto missing = Sky();
    missing.Hash = "not-installed";
    Player().LoadAndPlay(missing, Music(), std::nullopt);
    RunSeconds(2);
    EXPECT_TRUE(Player().IsLoading());
    EXPECT_EQ(SceneManager::GetActiveScene().name, "video");
    EXPECT_TRUE(Loading::Instance->IsVisible());
    EXPECT_FALSE(Channel(0).IsPlaying());
}

}  // namespace
}  // namespace lv::test
