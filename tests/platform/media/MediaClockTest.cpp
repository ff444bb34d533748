// The three clocks a player can follow, driven by hand: frame time, a stepped real clock,
// and the sound a mixer has taken.
#include <gtest/gtest.h>

#include <vector>

#include "platform/media/AudioMixer.h"
#include "platform/media/MediaClock.h"
#include "platform/media/MediaSystem.h"
#include "platform/media/SampleQueue.h"
#include "platform/media/SimulatedClock.h"
#include "platform/media/WallClock.h"

using namespace lv;

namespace {

constexpr double kRate = AudioMixer::SampleRate;

std::vector<float> Seconds(double s) { return std::vector<float>(static_cast<size_t>(s * kRate) * 2, 0.25f); }

// Mixes that many seconds out of the queue, as the device or the pump would.
void Hear(SampleQueue& q, double seconds) {
    std::vector<float> out(static_cast<size_t>(seconds * kRate) * 2, 0.f);
    q.MixInto(out.data(), out.size() / 2, 1.f);
}

TEST(MediaClock, TheKindFollowsTheSettingAndWhatTheMediaHas) {
    MediaSystem::SetHeadless(true);
    SampleQueue sound(1.0);
    struct Case { MediaClockKind asked; bool hasSound; MediaClockKind got; };
    const Case cases[] = {{MediaClockKind::Auto, true, MediaClockKind::Simulated},
                          {MediaClockKind::Simulated, true, MediaClockKind::Simulated},
                          {MediaClockKind::Wall, true, MediaClockKind::Wall},
                          {MediaClockKind::AudioMaster, true, MediaClockKind::AudioMaster},
                          {MediaClockKind::AudioMaster, false, MediaClockKind::Wall}};
    for (const Case& c : cases) {
        auto clock = MediaClock::Make(c.asked, c.hasSound ? &sound : nullptr, [] { return 0.0; });
        EXPECT_EQ(clock->Kind(), c.got) << static_cast<int>(c.asked) << " with sound " << c.hasSound;
    }
}

TEST(MediaClock, SimulatedMovesByTheFrameTimeWhileRunning) {
    SimulatedClock clock;
    clock.Tick({0.5f, false});
    EXPECT_DOUBLE_EQ(clock.Now(), 0.0);
    clock.Run(true);
    clock.Tick({0.25f, true});  // waiting for pictures does not hold it: the engine waits instead
    clock.Tick({0.25f, false});
    EXPECT_DOUBLE_EQ(clock.Now(), 0.5);
    clock.Set(3.0);
    clock.Tick({0.125f, false});
    EXPECT_DOUBLE_EQ(clock.Now(), 3.125);
}

TEST(MediaClock, WallFollowsRealTimeAndHoldsWhilePicturesAreLate) {
    double now = 1000;
    WallClock clock([&] { return now; });
    now += 1;
    clock.Tick({0.02f, false});
    EXPECT_DOUBLE_EQ(clock.Now(), 0.0) << "paused";
    clock.Run(true);
    now += 0.5;
    clock.Tick({0.02f, false});
    EXPECT_DOUBLE_EQ(clock.Now(), 0.5) << "real time, not frame time";
    // Late pictures: held, then on from where it held, not from where real time went.
    now += 2;
    clock.Tick({0.02f, true});
    EXPECT_DOUBLE_EQ(clock.Now(), 0.5);
    now += 0.25;
    clock.Tick({0.02f, false});
    EXPECT_DOUBLE_EQ(clock.Now(), 0.75);
    clock.Run(false);
    now += 5;
    clock.Run(true);
    now += 0.25;
    clock.Tick({0.02f, false});
    EXPECT_DOUBLE_EQ(clock.Now(), 1.0) << "a pause is not counted";
    clock.Set(10);
    now += 0.5;
    clock.Tick({0.02f, false});
    EXPECT_DOUBLE_EQ(clock.Now(), 10.5);
}

TEST(MediaClock, AudioMasterFollowsWhatWasHeardThenTheWallOnceTheSoundEnds) {
    double now = 0;
    SampleQueue sound(2.0);
    auto clock = MediaClock::Make(MediaClockKind::AudioMaster, &sound, [&] { return now; });
    ASSERT_EQ(clock->Kind(), MediaClockKind::AudioMaster);
    clock->Run(true);
    ASSERT_TRUE(sound.Push(Seconds(1.0), 0.0, 0));
    Hear(sound, 0.25);
    now += 3;  // real time and frame time do not matter while there is sound
    clock->Tick({1.f, false});
    EXPECT_NEAR(clock->Now(), 0.25, 1e-6);
    // Nothing more heard (the sound is late): the clock waits with the listener.
    now += 1;
    clock->Tick({1.f, false});
    EXPECT_NEAR(clock->Now(), 0.25, 1e-6);
    Hear(sound, 0.5);
    clock->Tick({0.f, false});
    EXPECT_NEAR(clock->Now(), 0.75, 1e-6);

    // After a seek the position is the target until the new sound is heard.
    sound.Restart(1, 5.0);
    clock->Set(5.0);
    clock->Tick({1.f, false});
    EXPECT_NEAR(clock->Now(), 5.0, 1e-6);
    ASSERT_TRUE(sound.Push(Seconds(0.5), 5.0, 1));
    sound.MarkEnd(1);
    Hear(sound, 0.5);
    clock->Tick({0.f, false});
    EXPECT_NEAR(clock->Now(), 5.5, 1e-6);
    // The sound is over (a sound track shorter than the picture): real time from there.
    now += 0.25;
    clock->Tick({0.f, false});
    EXPECT_NEAR(clock->Now(), 5.75, 1e-6);
}

TEST(SampleQueue, SoundOfAnOlderSeekIsRefusedAndTheHeardPositionFollowsTheMix) {
    SampleQueue q(0.5);
    ASSERT_TRUE(q.Push(Seconds(0.2), 1.0, 0));
    EXPECT_NEAR(q.Snapshot().heard, 1.0, 1e-9) << "the first sound sets where hearing starts";
    q.Restart(3, 2.0);
    EXPECT_FALSE(q.Push(Seconds(0.1), 1.2, 2));
    EXPECT_DOUBLE_EQ(q.Snapshot().queued, 0.0);
    ASSERT_TRUE(q.Push(Seconds(0.3), 2.0, 3));
    EXPECT_TRUE(q.Push(Seconds(0.3), 2.3, 3));  // past the limit only once it is reached
    EXPECT_TRUE(q.Snapshot().full);
    std::vector<float> out(4800 * 2, 0.f);
    EXPECT_EQ(q.MixInto(out.data(), 4800, 0.5f), 4800u);
    EXPECT_FLOAT_EQ(out[0], 0.125f);
    EXPECT_NEAR(q.Snapshot().heard, 2.1, 1e-9);
    q.DiscardBefore(2.35);  // the first chunk lies wholly before it
    EXPECT_NEAR(q.Snapshot().heard, 2.3, 1e-9);
    EXPECT_NEAR(q.Snapshot().queued, 0.3, 1e-9);
    q.MarkEnd(3);
    EXPECT_FALSE(q.Snapshot().drained);
    Hear(q, 0.4);
    EXPECT_TRUE(q.Snapshot().drained);
}

}  // namespace
