// The window's frame pacing on given times (nothing sleeps): frames due at the device's
// rate, a late frame starting afresh, no limit at 0, and the frames counted per second.
#include <gtest/gtest.h>

#include <chrono>

#include "app/FramePacer.h"

using namespace lv;
using namespace std::chrono_literals;
using Clock = FramePacer::Clock;

namespace {

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

TEST(FramePacerTest, FramesThatTakeNoTimeWaitForTheDevicesRate) {
    for (const bool headset : {true, false}) {
        FramePacer pacer(FramePacer::DeviceRate(headset));
        const double period = 1000.0 / (headset ? 72 : 60);
        Clock::time_point now{10s};
        for (int i = 0; i < 5; ++i) {
            const auto rest = pacer.WaitFrom(now, /*sleep=*/false);
            EXPECT_NEAR(Ms(rest), period, 0.01) << "frame " << i << (headset ? " headset" : " phone");
            now += rest;  // the frame drew at once and slept its rest
        }
    }
}

TEST(FramePacerTest, AFrameThatTookPartOfItsTimeSleepsTheRestOnly) {
    FramePacer pacer(60);
    Clock::time_point now{5s};
    now += pacer.WaitFrom(now, false);
    now += 10ms;  // the frame's work
    EXPECT_NEAR(Ms(pacer.WaitFrom(now, false)), 1000.0 / 60 - 10, 0.01);
}

TEST(FramePacerTest, ALoopThatFellBehindStartsAfreshInsteadOfRacingToCatchUp) {
    FramePacer pacer(72);
    Clock::time_point now{1s};
    now += pacer.WaitFrom(now, false);
    now += 200ms;  // a stall of many frames
    const auto rest = pacer.WaitFrom(now, false);
    EXPECT_NEAR(Ms(rest), 1000.0 / 72, 0.01);
    now += rest;
    EXPECT_NEAR(Ms(pacer.WaitFrom(now, false)), 1000.0 / 72, 0.01);
}

TEST(FramePacerTest, RateZeroNeverWaitsAndBothCountFramesPerSecond) {
    for (const double hz : {0.0, 72.0}) {
        FramePacer pacer(hz);
        Clock::time_point now{3s};
        int passed = 0;
        // 30 frames 40 ms apart: a second passes after the 26th.
        for (int i = 0; i < 30; ++i) {
            const auto rest = pacer.WaitFrom(now, false);
            if (hz == 0) EXPECT_EQ(rest, Clock::duration::zero());
            if (pacer.SecondPassed()) ++passed;
            now += 40ms;
        }
        EXPECT_EQ(passed, 1) << hz;
        EXPECT_NEAR(pacer.FramesPerSecond(), 26.0, 0.01) << hz;
    }
}

}  // namespace
