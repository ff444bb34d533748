/*
 * Runs timed routines on a simulated clock and records what they report through callbacks. A host
 * component starts each routine, frames are then stepped by hand, and the collected values are
 * compared with the formula or curve behind them. Because the step is fixed, the tests can state
 * how many reports a duration gives. Curve evaluation and the frame rate are tested separately,
 * without the fixture.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Object.h"
#include "platform/engine/Time.h"
#include "shell/AnimationCurve.h"
#include "shell/Common.h"

using namespace lv;

namespace {
class Host : public Component {};

class InterpolationTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Reset();
        Time::UseSimulated(0.125f);  // exact in binary, so frame counts are exact
        host = Object::Create("Host")->AddComponent<Host>();
        Engine::Frame();  // routines start inside a running clock, as in the app
    }
    void TearDown() override { Engine::Reset(); }
    // Done is taken by reference because the routine's callback changes it during Frame(). The
    // frame limit ends the loop if a routine never finishes.
    void RunUntilDone(const int& done, int maxFrames = 1000) {
        for (int i = 0; i < maxFrames && done == 0; ++i) Engine::Frame();
    }
    Host* host = nullptr;
};
}  // namespace

TEST_F(InterpolationTest, LerpReportsZeroFirstExactlyOneLastAndEasesOut) {
    // The durations cover zero, less than a frame, exactly one frame, a fraction between frames
    // and several whole frames.
    for (float time : {0.f, 0.05f, 0.125f, 0.35f, 1.f}) {
        std::vector<float> values;
        int done = 0;
        host->StartRoutine(Common::Lerp(time, [&](float v) { values.push_back(v); }, [&] { ++done; }));
        ASSERT_EQ(values.size(), 1u) << time;  // the starting frame reports 0 and waits
        RunUntilDone(done);
        // Extra frames after the end would expose a second completion call or a late value.
        Engine::RunFrames(3);
        EXPECT_EQ(done, 1) << time;
        ASSERT_GE(values.size(), 2u) << time;
        EXPECT_EQ(values.front(), 0.f) << time;
        EXPECT_EQ(values.back(), 1.f) << time;
        // The first and last reports are checked exactly above; those between must rise strictly
        // and stay below 1.
        for (size_t i = 1; i + 1 < values.size(); ++i) {
            EXPECT_GT(values[i], values[i - 1]) << time;
            EXPECT_LT(values[i], 1.f) << time;
        }
    }
    // Ease-out: after 0.125 s of a 1 s run the value is (0.125 − 1)³ + 1.
    std::vector<float> values;
    host->StartRoutine(Common::Lerp(1.f, [&](float v) { values.push_back(v); }));
    Engine::Frame();
    ASSERT_EQ(values.size(), 2u);
    // (0.125 − 1)³ is −0.669921875, which leaves 0.330078125.
    EXPECT_NEAR(values[1], 0.330078125f, 1e-6);
}

TEST_F(InterpolationTest, CurveLerpStartsOneFrameInAndEndsOnTheCurvesLastValue) {
    const AnimationCurve curve({{0, 0, 0, 0}, {0.5f, 2, 0, 0}, {1, 5, 0, 0}});
    std::vector<float> values;
    int done = 0;
    host->StartRoutine(Common::lerp([](float c) { return c * 10; }, 0.5f, curve,
                                    [&](float v) { values.push_back(v); }, [&] { ++done; }));
    RunUntilDone(done);
    Engine::RunFrames(3);
    EXPECT_EQ(done, 1);
    // Each frame advances 0.125 / 0.5 = 0.25, and unlike Lerp this routine doesn't report its
    // starting point.
    ASSERT_EQ(values.size(), 4u);  // t = 0.25, 0.5, 0.75, 1
    EXPECT_NEAR(values[0], curve.Evaluate(0.25f) * 10, 1e-4);
    EXPECT_GT(values[0], 0.f);
    // The curve's last key is 5 and the blend function multiplies by 10.
    EXPECT_EQ(values.back(), 50.f);

    // Any value type: a 3-D vector from its blend function.
    std::vector<Vec3> moves;
    host->StartRoutine(Common::lerp([](float c) { return Vec3::Lerp({0, 0, 0}, {0, 4, 0}, c); }, 0.05f,
                                    AnimationCurve::Linear(0, 0, 1, 1), [&](Vec3 v) { moves.push_back(v); }));
    // StartRoutine runs the first step itself, so the final value arrives before any further
    // frame.
    ASSERT_EQ(moves.size(), 1u);  // a duration shorter than the frame ends at once
    EXPECT_EQ(moves[0], (Vec3{0, 4, 0}));
}

TEST_F(InterpolationTest, BezierShorterThanAFrameReportsFromThenToThenFinishes) {
    const Vec3 from{0.1f, 0.7f, -3.3f}, to{0.3f, 1.9f, 2.2f}, control{5, 5, 5};
    std::vector<Vec3> points;
    int done = 0;
    host->StartRoutine(Common::Bezier(from, to, control, 0.01f, [&](Vec3 p) { points.push_back(p); }, [&] { ++done; }));
    Engine::RunFrames(3);
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[0], from);
    EXPECT_EQ(points[1], to);
    EXPECT_EQ(done, 1);
}

TEST_F(InterpolationTest, BezierPassesTheQuadraticCurveAndEndsExactlyAtTo) {
    const Vec3 from{0, 0, 0}, to{0.3f, 0.7f, 0.1f}, control{2, 0, 0};
    std::vector<Vec3> points;
    int done = 0;
    host->StartRoutine(Common::Bezier(from, to, control, 0.7f, [&](Vec3 p) { points.push_back(p); }, [&] { ++done; }));
    RunUntilDone(done);
    // A frame advances e by about 0.179. Five steps reach 0.893 and the sixth would pass 1, so it
    // is held there: the start, five points between and the end make seven.
    ASSERT_EQ(points.size(), 7u);  // e = 0, 0.125/0.7, …, 1
    EXPECT_EQ(points.front(), from);
    EXPECT_EQ(points.back(), to);
    // (1−e)²·from + 2e(1−e)·control + e²·to.
    const float e = 3 * (0.125f / 0.7f);
    const Vec3 expected = from * ((1 - e) * (1 - e)) + control * (2 * e * (1 - e)) + to * (e * e);
    EXPECT_NEAR(points[3].x, expected.x, 1e-4);
    EXPECT_NEAR(points[3].y, expected.y, 1e-4);
    EXPECT_NEAR(points[3].z, expected.z, 1e-4);
}

TEST_F(InterpolationTest, WaitForActionRunsAfterTheDurationAndNotWhenTheHostGoes) {
    double ranAt = -1;
    const double start = Time::Now();
    host->StartRoutine(Common::waitForAction(0.3f, [&] { ranAt = Time::Now(); }));
    Engine::RunFrames(5);
    // Frames end at 0.125, 0.25 and 0.375 s, and the third is the first to reach 0.3.
    EXPECT_NEAR(ranAt - start, 0.375, 1e-6);  // the first frame at or after 0.3 s

    bool ran = false;
    host->StartRoutine(Common::waitForAction(0.3f, [&] { ran = true; }));
    // Destroying the host's object ends its routines, so a pending action is dropped, not run
    // late.
    Object::Destroy(host->GetObject());
    Engine::RunFrames(5);
    EXPECT_FALSE(ran);
}

TEST(AnimationCurve, EvaluatesThroughItsKeysAndHoldsTheEnds) {
    const AnimationCurve linear = AnimationCurve::Linear(0, 1, 2, 5);
    const AnimationCurve ease = AnimationCurve::EaseInOut(0, 0, 1, 1);
    const AnimationCurve unsorted({{1, 3, 0, 0}, {0, 1, 0, 0}});
    // The linear curve rises 2 per unit from 1, so 0.5 gives 2, and times outside 0 to 2 hold the
    // end values. The ease curve follows 3t² − 2t³: at 0.25 that is 0.1875 − 0.03125 = 0.15625.
    // Keys given out of order still evaluate by time.
    const struct { const AnimationCurve* curve; float t, expected; } cases[] = {
        {&linear, -1, 1}, {&linear, 0, 1}, {&linear, 0.5f, 2}, {&linear, 1, 3}, {&linear, 2, 5}, {&linear, 9, 5},
        {&ease, 0.5f, 0.5f}, {&ease, 0.25f, 0.15625f}, {&ease, 1, 1},
        {&unsorted, 0, 1}, {&unsorted, 1, 3}, {&unsorted, 0.5f, 2},
    };
    for (const auto& c : cases) EXPECT_NEAR(c.curve->Evaluate(c.t), c.expected, 1e-5) << c.t;
    // No keys give 0, and a single key gives its value at any time, whatever its slopes.
    EXPECT_EQ(AnimationCurve().Evaluate(0.5f), 0.f);
    EXPECT_EQ(AnimationCurve({{0.3f, 7, 1, 1}}).Evaluate(0.9f), 7.f);
}

TEST(CurrentFramerate, IsOneOverTheLastFrameAndZeroBeforeAny) {
    Engine::Reset();
    // With no frame yet there is no duration to divide by, so the rate is 0.
    EXPECT_EQ(Common::CurrentFramerate(), 0.f);
    Time::UseSimulated(1.f / 72.f);
    Engine::Frame();
    EXPECT_NEAR(Common::CurrentFramerate(), 72.f, 1e-3);
    Engine::Reset();
}
