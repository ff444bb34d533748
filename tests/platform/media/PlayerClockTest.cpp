// The player on the clocks of a desktop run, headless: the wall clock stepped by the test,
// and the audio-master clock paced by the mixer's pump (no sound device needed).
#include <gtest/gtest.h>

#include <cmath>

#include "platform/media/AudioMixer.h"
#include "platform/media/MediaFiles.h"
#include "platform/media/MediaTestSupport.h"

using namespace lv;
using namespace lv::test;

namespace {

class PlayerClockTest : public MediaTest {
protected:
    void TearDown() override {
        AudioMixer::SetCapture(nullptr);
        MediaTest::TearDown();
    }
};

// Frame n of the ramp is grey 16 + 2n.
double RampFrameOf(const Texture& t) { return t.planes ? (t.planes->RgbAt(0, 0)[0] - 16.0) / 2.0 : -1; }

TEST_F(PlayerClockTest, OnTheWallClockPicturesFollowRealTimeAndTheEndComesWithTheLastOne) {
    LV_MEDIA_FILE(path, MediaKind::LumaRamp);
    double now = 50;
    MediaSystem::SetWallClockSource([&] { return now; });
    MediaSystem::SetClock(MediaClockKind::Wall);
    auto p = MediaPlayer::Create();
    EventLog log;
    log.Attach(*p);
    // Real time moves on in frames of 20 ms, each once the player has what it needs.
    auto wallFrames = [&](double seconds) {
        for (int i = 0; i < static_cast<int>(std::lround(seconds / 0.02)); ++i) {
            if (!RunUntilReal([&] { return !p->Busy(); }, 20)) return false;
            now += 0.02;
            Engine::Frame();
        }
        return true;
    };
    ASSERT_TRUE(OpenPaused(*p, path));
    EXPECT_EQ(p->ClockKind(), MediaClockKind::Wall);
    p->Play();
    RunSeconds(1.0);  // app time alone does not move it
    EXPECT_DOUBLE_EQ(p->CurrentTimeMs(), 0.0);
    ASSERT_TRUE(wallFrames(1.0));
    EXPECT_NEAR(p->CurrentTimeMs(), 1000.0, 1.0);
    EXPECT_NEAR(RampFrameOf(*p->Texture()), 30.0, 0.6);
    p->Pause();
    now += 5;
    p->Play();
    ASSERT_TRUE(wallFrames(0.5));
    EXPECT_NEAR(p->CurrentTimeMs(), 1500.0, 1.0) << "the pause is not counted";
    EXPECT_NEAR(RampFrameOf(*p->Texture()), 45.0, 0.6);

    // A fast seek lands on the key frame at or before the target (every 15th frame).
    p->SeekFast(2100);
    ASSERT_TRUE(RunUntilReal([&] { return !p->IsSeeking(); }, 20));
    EXPECT_NEAR(p->CurrentTimeMs(), 2000.0, 1.0);
    EXPECT_NEAR(RampFrameOf(*p->Texture()), 60.0, 0.6);

    // It finishes once the last picture is out, at the full length.
    ASSERT_TRUE(wallFrames(1.2));
    EXPECT_TRUE(p->IsFinished());
    EXPECT_EQ(log.Count(MediaEvent::FinishedPlaying), 1);
    EXPECT_DOUBLE_EQ(p->CurrentTimeMs(), p->DurationMs());
    EXPECT_NEAR(RampFrameOf(*p->Texture()), 89.0, 0.6);
}

TEST_F(PlayerClockTest, OnTheWallClockTheLastPictureShowsHoweverLateItCame) {
    LV_MEDIA_FILE(path, MediaKind::LumaRamp);
    double now = 0;
    MediaSystem::SetWallClockSource([&] { return now; });
    MediaSystem::SetClock(MediaClockKind::Wall);
    auto p = MediaPlayer::Create();
    ASSERT_TRUE(OpenPaused(*p, path));
    p->Play();
    // Real time runs far past the end while decoding lags: late pictures are skipped,
    // but the end shows the last one.
    ASSERT_TRUE(RunUntilReal([&] {
        now += 1;
        return p->IsFinished();
    }, 20));
    EXPECT_NEAR(RampFrameOf(*p->Texture()), 89.0, 0.6);
    EXPECT_GT(p->Stats().framesDropped, 0u);
}

// Frames of the capture whose sound is not silence.
size_t HeardFrames(const std::vector<float>& capture) {
    size_t n = 0;
    for (size_t i = 0; i + 1 < capture.size(); i += 2) n += std::abs(capture[i]) > 1e-7f;
    return n;
}

TEST_F(PlayerClockTest, OnTheAudioMasterClockThePositionIsTheSoundTheMixerTook) {
    LV_MEDIA_FILE(path, MediaKind::SoundOnly);
    MediaSystem::SetClock(MediaClockKind::AudioMaster);
    std::vector<float> capture;
    AudioMixer::SetCapture(&capture);
    auto p = MediaPlayer::Create();
    EventLog log;
    log.Attach(*p);
    ASSERT_TRUE(OpenPaused(*p, path));
    EXPECT_EQ(p->ClockKind(), MediaClockKind::AudioMaster);
    capture.clear();
    p->Play();
    // Each frame the clock reads what the pump mixed up to the frame before.
    for (int i = 0; i < 40; ++i) {
        ASSERT_TRUE(RunUntilReal([&] { return p->Busy() == false; }, 10));
        Engine::Frame();
        const double heardMs = HeardFrames(capture) * 1000.0 / AudioMixer::SampleRate;
        ASSERT_NEAR(p->CurrentTimeMs(), heardMs, kStep * 1000.0 + 2.0) << "frame " << i;
    }
    EXPECT_GT(p->CurrentTimeMs(), 500.0);
    // It finishes when the last of the sound has been heard.
    ASSERT_TRUE(RunUntilReal([&] { return p->IsFinished(); }, 20));
    EXPECT_EQ(log.Count(MediaEvent::FinishedPlaying), 1);
    EXPECT_NEAR(HeardFrames(capture) * 1000.0 / AudioMixer::SampleRate, 2000.0, 25.0) << "the whole 2 s tone";
}

TEST_F(PlayerClockTest, OnTheAudioMasterClockALoopGoesOnWithoutAGapInTheSound) {
    LV_MEDIA_FILE(path, MediaKind::SoundOnly);
    MediaSystem::SetClock(MediaClockKind::AudioMaster);
    std::vector<float> capture;
    AudioMixer::SetCapture(&capture);
    auto p = MediaPlayer::Create();
    EventLog log;
    log.Attach(*p);
    p->SetLooping(true);
    ASSERT_TRUE(OpenPaused(*p, path));
    const double duration = p->DurationMs();
    capture.clear();
    p->Play();
    double before = 0;
    bool wrapped = false;
    ASSERT_TRUE(RunUntilReal([&] {
        const double t = p->CurrentTimeMs();
        wrapped = wrapped || t < before;
        before = t;
        return wrapped && t > 300.0;
    }, 30));
    EXPECT_EQ(log.Count(MediaEvent::FinishedPlaying), 0);
    EXPECT_TRUE(p->IsPlaying());
    // Everything mixed since the start was sound: the second round followed the first at once.
    const size_t mixed = capture.size() / 2, heard = HeardFrames(capture);
    EXPECT_GT(heard * 1000.0 / AudioMixer::SampleRate, duration);
    EXPECT_LT(mixed - heard, AudioMixer::SampleRate / 50) << "silent frames in the sound";
}

}  // namespace
