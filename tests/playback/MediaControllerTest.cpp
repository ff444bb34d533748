// The controllers: timeline events, seeks and their stall overlay, audio channels on demand.
#include <vector>

#include "PlaybackFixture.h"
#include "playback/AudioTools.h"

namespace lv::test {
namespace {

TEST(TimeLineEventTest, RunsOnceWhenTheClockReachesItsTime) {
    int calls = 0;
    TimeLineEvent e(30.f, [&] { ++calls; });
    // Reaching 30 exactly is enough to run the event. Turning the clock back to 10 does not arm it
    // again; that is left to a seek.
    const std::pair<float, int> steps[] = {{29.9f, 0}, {30.f, 1}, {45.f, 1}, {10.f, 1}};
    for (const auto& [clock, expected] : steps) {
        e.Evaluate(clock);
        EXPECT_EQ(calls, expected) << clock;
    }
    EXPECT_TRUE(e.Invoked);
    // An event without a callback can still be fired and counts as done afterwards.
    TimeLineEvent empty(1.f, nullptr);
    empty.Fire();
    EXPECT_TRUE(empty.Invoked);
}

TEST(AudioToolsTest, IncreaseVolumeScalesEverySampleInPlace) {
    std::vector<float> samples{0.5f, -0.25f, 0.f, 1.f};
    auto out = AudioTools::IncreaseVolume(samples, 2.f);
    // The result refers to the caller's own samples, not to a copy. Nothing is clamped either: 1
    // doubled becomes 2.
    EXPECT_EQ(out.data(), samples.data());
    const std::vector<float> expected{1.f, -0.5f, 0.f, 2.f};
    for (size_t i = 0; i < samples.size(); ++i) EXPECT_NEAR(samples[i], expected[i], 1e-5f) << i;
    AudioTools::IncreaseVolume(samples, 0.f);
    for (float s : samples) EXPECT_EQ(s, 0.f);
}

TEST_F(PlaybackTest, TimelineEventFiresOnceWhilePlayingAndNotWhilePaused) {
    Boot();
    int calls = 0;
    Audio().Events.push_back(std::make_shared<TimeLineEvent>(1.f, [&] { ++calls; }));
    Audio().SetTargetChannel(0);
    Audio().PlayFromAbsolutePathOrUrl((_dir / "StaticData/Audio/tones.mp3").string(), {});
    // The channel opens over several frames, so the test waits for that before it plays.
    ASSERT_TRUE(Engine::RunUntil([] { return Channel(0).IsOpened(); }));
    Audio().Play();
    ASSERT_TRUE(Engine::RunUntil([] { return Channel(0).CurrentTimeMs() >= 500; }));
    Audio().Pause();
    // The pause comes soon after 500 ms, and 1.5 more seconds would carry a free-running clock
    // past the event at 1 second. No call shows that the event follows the channel's time.
    RunSeconds(1.5);
    EXPECT_EQ(calls, 0);
    Audio().Play();
    ASSERT_TRUE(Engine::RunUntil([] { return Channel(0).CurrentTimeMs() >= 1500; }));
    EXPECT_EQ(calls, 1);
    RunSeconds(0.3);
    EXPECT_EQ(calls, 1);
}

TEST_F(PlaybackTest, SeekRearmsTheTimelineAroundTheNewPosition) {
    Boot();
    Audio().SetTargetChannel(0);
    Audio().PlayFromAbsolutePathOrUrl((_dir / "StaticData/Audio/tones.mp3").string(), {});
    ASSERT_TRUE(Engine::RunUntil([] { return Channel(0).IsOpened(); }));
    std::vector<int> fired;
    for (int i = 0; i < 3; ++i)
        Audio().Events.push_back(std::make_shared<TimeLineEvent>(0.5f * static_cast<float>(i + 1), [&, i] { fired.push_back(i); }));
    Audio().Events[2]->Invoked = true;  // already run before the seek back
    // Seek takes milliseconds while events are set in seconds, so 1000 lands exactly on the second
    // of the events at 0.5, 1 and 1.5. No frame runs before the checks, so the events are sorted
    // out within Seek itself.
    Audio().Seek(1000);
    // Before: done without running; exactly at: runs now; after: waits again.
    EXPECT_EQ(fired, std::vector<int>{1});
    EXPECT_TRUE(Audio().Events[0]->Invoked);
    EXPECT_TRUE(Audio().Events[1]->Invoked);
    EXPECT_FALSE(Audio().Events[2]->Invoked);
}

TEST_F(PlaybackTest, OnlyASeekLongerThanASecondShowsTheOverlay) {
    Boot();
    // Waiting for the opening fade to end keeps the loading phase from mixing with the seeks
    // measured below.
    ASSERT_TRUE(Engine::RunUntil([] { return Video().FadeDone() && Video().EventPlayer().IsPlaying(); }));
    struct Case {
        double seekSeconds;
        bool overlay;
    };
    // Both seeks stall the video, but only the one that outlasts StallTimeout may bring up the
    // overlay.
    for (const Case c : {Case{0.5, false}, Case{2.0, true}}) {
        MediaSystem::SetSimulatedSeekSeconds(c.seekSeconds);
        Video().Seek(200);
        Engine::Frame();
        EXPECT_TRUE(Video().IsStalled()) << c.seekSeconds;
        bool sawOverlay = false, overlayTooEarly = false;
        const double start = Time::Now();
        ASSERT_TRUE(RunUntilWatching([] { return !Video().IsStalled(); }, [&] {
            if (!Loading::Instance->IsVisible()) return;
            sawOverlay = true;
            // One playback step is allowed for, because the clock is only seen once per step.
            if (Time::Now() - start < MediaController::StallTimeout - kPlaybackStep) overlayTooEarly = true;
        }));
        EXPECT_EQ(sawOverlay, c.overlay) << c.seekSeconds;
        EXPECT_FALSE(overlayTooEarly) << c.seekSeconds;
        // Not loading: the finished seek takes the overlay down again.
        EXPECT_FALSE(Loading::Instance->IsVisible()) << c.seekSeconds;
    }
}

TEST_F(PlaybackTest, ChannelsAreMadeOnDemandAsCopiesOfChannelZero) {
    Boot();
    ASSERT_EQ(Audio().ChannelCount(), 1);
    // Volume and looping are set before the second channel exists, so finding them there shows
    // that they were copied.
    Channel(0).SetVolume(0.3f);
    Channel(0).SetLooping(true);
    Audio().SetTargetChannel(1);
    ASSERT_EQ(Audio().ChannelCount(), 2);
    EXPECT_EQ(&Audio().CurrentPlayer(), &Channel(1));
    EXPECT_FLOAT_EQ(Channel(1).Volume(), 0.3f);
    EXPECT_TRUE(Channel(1).IsLooping());
    EXPECT_TRUE(Audio().Channels[1]->GetObject()->IsChildOf(Audio().GetObject()));
    // A copy carries no controller of its own.
    EXPECT_EQ(Audio().Channels[1]->GetObject()->GetComponent<AudioController>(), nullptr);

    Audio().SetTargetChannel(5);  // one beyond the count makes exactly one
    // With two channels, asking for 5 adds only index 2 and targets that one; the gap up to 5 is
    // not filled.
    EXPECT_EQ(Audio().ChannelCount(), 3);
    EXPECT_EQ(Audio().TargetChannel(), 2);
    Audio().SetTargetChannel(0);
    // The target is moved to 0 first to show the side effect: playing all channels leaves the last
    // one, 2, as the target.
    Audio().PlayAllChannels();
    EXPECT_EQ(Audio().TargetChannel(), 2);
    // A negative index is ignored: neither the target nor the number of channels changes.
    Audio().SetTargetChannel(-1);
    EXPECT_EQ(Audio().TargetChannel(), 2);
    EXPECT_EQ(Audio().ChannelCount(), 3);
}

TEST_F(PlaybackTest, OnlyChannelZeroDrivesTheEndOfMedia) {
    Boot();
    int finished = 0;
    Audio().SetTargetChannel(1);
    Audio().PlayFromAbsolutePathOrUrl((_dir / "StaticData/Audio/voice.mp3").string(), [&] { ++finished; });
    ASSERT_TRUE(Engine::RunUntil([] { return Channel(1).IsOpened(); }));
    Audio().Play();
    ASSERT_TRUE(Engine::RunUntil([] { return Channel(1).IsFinished(); }));
    // The extra time gives a late callback the chance to arrive, so a count of zero means that the
    // end of channel 1 is not reported.
    RunSeconds(0.1);
    EXPECT_EQ(finished, 0);
    // The same counter is used for channel 0, whose end has to raise it from 0 to exactly 1.
    Audio().SetTargetChannel(0);
    Audio().PlayFromAbsolutePathOrUrl((_dir / "StaticData/Audio/tones.mp3").string(), [&] { ++finished; });
    ASSERT_TRUE(Engine::RunUntil([] { return Channel(0).IsOpened(); }));
    Audio().Play();
    ASSERT_TRUE(Engine::RunUntil([&] { return finished > 0; }));
    EXPECT_EQ(finished, 1);
}

}  // namespace
}  // namespace lv::test
