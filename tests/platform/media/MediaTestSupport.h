#pragma once
// Headless set-up shared by the media tests.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <thread>
#include <utility>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Time.h"
#include "platform/media/MediaPlayer.h"
#include "platform/media/MediaSystem.h"

namespace lv::test {

constexpr float kStep = 0.02f;  // simulated frame time

class MediaTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Reset();
        Time::UseSimulated(kStep);
        MediaSystem::SetHeadless(true);
        MediaSystem::SetSimulatedSeekSeconds(0);
        MediaSystem::SetSkipLatePictures(true);
        MediaSystem::SetMaxVideoWidth(2048);
        MediaSystem::SetMediaFolder("");
        MediaSystem::SetClock(MediaClockKind::Auto);
        MediaSystem::SetWallClockSource(nullptr);
    }
    void TearDown() override {
        Engine::Reset();
        MediaSystem::SetClock(MediaClockKind::Auto);
        MediaSystem::SetWallClockSource(nullptr);
    }

    // Exactly that many seconds of simulated frames.
    static void RunSeconds(double seconds) { Engine::RunFrames(static_cast<int>(std::lround(seconds / kStep))); }

    // Frames until the predicate holds (the frames wait for the player's threads).
    static bool RunUntilReal(const std::function<bool()>& pred, double seconds = 30) {
        return Engine::RunUntil(pred, seconds);
    }

    // Opens paused and waits until the player has opened (or failed).
    static bool OpenPaused(MediaPlayer& p, const std::string& path) {
        if (!p.OpenMedia(MediaPathType::AbsolutePathOrUrl, path, false)) return false;
        return RunUntilReal([&] { return p.IsOpened() || !p.LastError().empty(); }) && p.IsOpened();
    }
};

// Records the events of a player.
struct EventLog {
    std::vector<MediaEvent> events;
    std::vector<int> codes;
    std::vector<std::thread::id> threads;
    void Attach(MediaPlayer& p) {
        p.Events.Add(HandlerKey::Of(this), [this](MediaPlayer*, MediaEvent e, int code) {
            events.push_back(e);
            codes.push_back(code);
            threads.push_back(std::this_thread::get_id());
        });
    }
    int Count(MediaEvent e) const {
        int n = 0;
        for (auto x : events) n += x == e;
        return n;
    }
};

}  // namespace lv::test
