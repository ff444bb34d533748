// decode_program rate FILE FRAMES FPS
//   Decodes and converts every picture of FILE at its full width on 2 decoder threads as
//   fast as the player can: the simulated clock moves one picture ahead whenever a
//   converted picture waits. Prints "frames seconds".
// decode_program realtime FILE
//   Plays FILE on the wall clock with the app's settings for late pictures, frames at 72 Hz
//   like a headset display, until it finishes. Prints "presented dropped late decoded".
// Both stop after a bounded time and then exit with 1.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/engine/Engine.h"
#include "platform/engine/Time.h"
#include "platform/media/MediaPlayer.h"
#include "platform/media/MediaSystem.h"

namespace {
using Clock = std::chrono::steady_clock;

double Since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

int Rate(const std::string& file, uint64_t frames, double fps) {
    using namespace lv;
    Time::UseSimulated(static_cast<float>(1.0 / fps));
    MediaSystem::SetHeadless(true);
    MediaSystem::SetSkipLatePictures(false);
    MediaSystem::SetMaxVideoWidth(0);
    MediaSystem::SetVideoDecoderThreads(2);
    auto player = MediaPlayer::Create();
    const auto start = Clock::now();
    player->OpenMedia(MediaPathType::AbsolutePathOrUrl, file, true);
    const double limit = 600;
    while (Since(start) < limit) {
        const MediaStats st = player->Stats();
        if (st.framesDecoded >= frames) break;
        if (!player->LastError().empty()) break;
        if (!player->IsOpened() || st.framesDecoded > st.framesPresented + st.framesDropped) Engine::Frame();
        else std::this_thread::sleep_for(std::chrono::microseconds(50));
        if (player->IsOpened() && player->VideoWidth() <= 0) break;
    }
    const double seconds = Since(start);
    const MediaStats st = player->Stats();
    const int width = player->VideoWidth();
    player.reset();
    Engine::Reset();
    if (st.framesDecoded < frames) {
        std::fprintf(stderr, "decoded %llu of %llu pictures (%s)\n", static_cast<unsigned long long>(st.framesDecoded),
                     static_cast<unsigned long long>(frames), width > 0 ? "timed out" : "no video");
        return 1;
    }
    std::printf("%llu %.6f\n", static_cast<unsigned long long>(st.framesDecoded), seconds);
    return 0;
}

int RealTime(const std::string& file) {
    using namespace lv;
    Time::UseReal();
    MediaSystem::SetHeadless(false);
    MediaSystem::SetMaxVideoWidth(0);
    MediaSystem::SetVideoDecoderThreads(2);
    auto player = MediaPlayer::Create();
    player->OpenMedia(MediaPathType::AbsolutePathOrUrl, file, true);
    const auto start = Clock::now();
    const auto tick = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / 72));
    auto next = start;
    double limit = 30;  // until the length is known
    while (!player->IsFinished() && player->LastError().empty() && Since(start) < limit) {
        Engine::Frame();
        if (player->IsOpened()) limit = player->DurationMs() / 1000.0 + 15;
        next += tick;
        std::this_thread::sleep_until(next);
    }
    const bool finished = player->IsFinished();
    const MediaStats st = player->Stats();
    player.reset();
    Engine::Reset();
    if (!finished) {
        std::fprintf(stderr, "the video did not play to its end\n");
        return 1;
    }
    std::printf("%llu %llu %llu %llu\n", static_cast<unsigned long long>(st.framesPresented),
                static_cast<unsigned long long>(st.framesDropped), static_cast<unsigned long long>(st.framesLate),
                static_cast<unsigned long long>(st.framesDecoded));
    return 0;
}
}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "rate" && argc == 5) return Rate(argv[2], std::strtoull(argv[3], nullptr, 10), std::atof(argv[4]));
    if (mode == "realtime" && argc == 3) return RealTime(argv[2]);
    std::fprintf(stderr, "usage: decode_program rate FILE FRAMES FPS | realtime FILE\n");
    return 2;
}
