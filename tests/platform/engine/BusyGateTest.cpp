// The headless clock waits for workers: a frame on the simulated clock does not begin while
// a source reports busy, a stuck source is reported and not waited for again, and the real
// clock never waits.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/engine/BusyGate.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Object.h"
#include "platform/engine/Time.h"

using namespace lv;

namespace {

// A job done on another thread after a pause, as a decoder would do it.
class SlowWorker {
public:
    ~SlowWorker() { Join(); }
    void Start(std::chrono::milliseconds pause) {
        Join();
        _done = false;
        _thread = std::thread([this, pause] {
            std::this_thread::sleep_for(pause);
            _done = true;
        });
    }
    bool Done() const { return _done; }
    void Join() {
        if (_thread.joinable()) _thread.join();
    }

private:
    std::atomic<bool> _done{true};
    std::thread _thread;
};

// Every frame, notes whether the worker's result was there when the frame ran.
class Consumer : public Component {
public:
    const SlowWorker* worker = nullptr;
    int framesWithout = 0;
    void Update() override {
        if (!worker->Done()) ++framesWithout;
    }
};

class BusyGateTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Reset();
        Time::UseSimulated(1.f / 72.f);
        _limit = BusyGate::Limit();
    }
    void TearDown() override {
        BusyGate::SetLimit(_limit);
        Time::UseSimulated(1.f / 72.f);
        Engine::Reset();
    }
    double _limit = 30;
};

TEST_F(BusyGateTest, SimulatedFramesWaitForTheWorkersResult) {
    SlowWorker worker;
    BusyGate::Source source("slow worker", [&] { return !worker.Done(); });
    auto* consumer = Object::Create("Consumer")->AddComponent<Consumer>();
    consumer->worker = &worker;
    for (int job = 0; job < 5; ++job) {
        worker.Start(std::chrono::milliseconds(20));
        const double before = Time::Now();
        Engine::Frame();
        EXPECT_NEAR(Time::Now() - before, Time::SimulatedStep(), 1e-9);  // one step of app time, however long it took
    }
    EXPECT_EQ(consumer->framesWithout, 0);
}

TEST_F(BusyGateTest, TheWaitStepDrivesTheWork) {
    int steps = 0;
    bool done = false;
    BusyGate::Source source("pumped work", [&] { return !done; }, [&](double seconds) {
        EXPECT_GT(seconds, 0);
        if (++steps == 3) done = true;
    });
    Engine::Frame();
    EXPECT_TRUE(done);
    EXPECT_EQ(steps, 3);
}

TEST_F(BusyGateTest, TheWaitsWallAndCpuTimeAreCountedForBenchmarks) {
    // A wait step that keeps the thread working for its slice: the CPU it takes is the wait's.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(20);
    BusyGate::Source source("spinning", [&] { return std::chrono::steady_clock::now() < end; }, [](double seconds) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < until) {
        }
    });
    const double wall0 = BusyGate::WaitedSeconds(), cpu0 = BusyGate::WaitedCpuSeconds();
    Engine::Frame();
    const double wall = BusyGate::WaitedSeconds() - wall0, cpu = BusyGate::WaitedCpuSeconds() - cpu0;
    EXPECT_GE(wall, 0.019);
    EXPECT_GT(cpu, 0);
    EXPECT_LE(cpu, wall + 1e-3) << "one thread's CPU time within the wall time it waited";
}

TEST_F(BusyGateTest, TheRealClockNeverWaits) {
    int looks = 0;
    BusyGate::Source source("never done", [&] { ++looks; return true; });
    Time::UseReal();
    Engine::RunFrames(3);
    EXPECT_EQ(looks, 0);
}

TEST_F(BusyGateTest, AStuckSourceIsReportedOnceAndNotWaitedForUntilItWasIdle) {
    BusyGate::SetLimit(0.05);
    bool busy = true;
    BusyGate::Source stuck("stuck decoder", [&] { return busy; });
    LogCapture log;
    Engine::Frame();
    ASSERT_TRUE(log.Contains("stuck decoder"));
    const size_t lines = log.Lines().size();
    const auto t0 = std::chrono::steady_clock::now();
    Engine::RunFrames(20);
    // Twenty more waits at the limit would take a second; none is made, nothing more said.
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(20 * 50));
    EXPECT_EQ(log.Lines().size(), lines);
    // Once idle, it counts again.
    busy = false;
    Engine::Frame();
    busy = true;
    Engine::Frame();
    EXPECT_GT(log.Lines().size(), lines);
}

TEST_F(BusyGateTest, ARemovedSourceIsNotAskedAgain) {
    int looks = 0;
    {
        BusyGate::Source source("gone", [&] { ++looks; return false; });
        Engine::Frame();
        EXPECT_GT(looks, 0);
        BusyGate::Source moved = std::move(source);
        looks = 0;
        Engine::Frame();
        EXPECT_GT(looks, 0);
    }
    looks = 0;
    Engine::Frame();
    EXPECT_EQ(looks, 0);
    EXPECT_EQ(BusyGate::BusyNames(), "");
}

TEST_F(BusyGateTest, RunUntilStopsWhenTheConditionHoldsOrAtItsWallClockLimit) {
    // Checked before any frame: a condition that holds costs none.
    const uint64_t f0 = Time::FrameCount();
    EXPECT_TRUE(Engine::RunUntil([] { return true; }, 5));
    EXPECT_EQ(Time::FrameCount(), f0);

    EXPECT_TRUE(Engine::RunUntil([] { return Time::Now() >= 1.0; }, 5));
    EXPECT_NEAR(Time::Now(), 1.0, Time::SimulatedStep());

    // A worker that never finishes: the limit ends the wait and the failure names it.
    BusyGate::Source source("silent worker", [] { return true; });
    LogCapture log;
    EXPECT_FALSE(Engine::RunUntil([] { return false; }, 0.05));
    EXPECT_TRUE(log.Contains("silent worker"));
}

}  // namespace
