// decode_program rate FILE FRAMES FPS
//   Decodes every picture of FILE at its full width on 2 decoder threads as fast as the
//   player can and uploads its planes to the GPU as a frame would: the simulated clock
//   moves one picture a frame, and each frame waits for its picture. Prints
//   "frames seconds", the seconds from the open to the last upload (the GL context is
//   made before, as an app's window is there before anything plays).
// decode_program realtime FILE
//   Plays FILE on the wall clock with the app's settings for late pictures, frames at 72 Hz
//   like a headset display, each new picture uploaded, until it finishes. Prints
//   "presented dropped late decoded".
// Both need a GL context (off screen) and stop after a bounded time, then exit with 1.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/engine/Engine.h"
#include "platform/engine/Time.h"
#include "platform/media/MediaPlayer.h"
#include "platform/media/MediaSystem.h"
#include "platform/render/Renderer.h"

namespace {
using Clock = std::chrono::steady_clock;

double Since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

// A hidden window's GL context, so the pictures go where a frame would take them.
bool StartGpu() {
    lv::WindowOptions o;
    o.width = o.height = 16;
    o.hidden = true;
    o.title = "decode_program";
    std::string why;
    if (lv::Renderer::Init(o, &why)) return true;
    std::fprintf(stderr, "no GL context for the uploads: %s\n", why.c_str());
    return false;
}

// Uploads the player's picture when it is a new one.
void UploadNew(const lv::MediaPlayer& player, uint64_t& version) {
    const lv::TexturePtr& t = player.Texture();
    if (t->version == version || t->Empty()) return;
    version = t->version;
    lv::Renderer::Upload(t);
}

int Rate(const std::string& file, uint64_t frames, double fps) {
    using namespace lv;
    Time::UseSimulated(static_cast<float>(1.0 / fps));
    MediaSystem::SetHeadless(true);
    MediaSystem::SetSkipLatePictures(false);
    MediaSystem::SetMaxVideoWidth(0);
    MediaSystem::SetVideoDecoderThreads(2);
    // The app's window is up before anything plays: its start is not counted.
    if (!StartGpu()) return 1;
    auto player = MediaPlayer::Create();
    uint64_t uploaded = 0;
    const auto start = Clock::now();
    // Opened paused, so the clock starts with the first picture shown; from then on each
    // frame waits for the next picture (the headless clock's gate) and shows it.
    player->OpenMedia(MediaPathType::AbsolutePathOrUrl, file, false);
    const double limit = 600;
    Engine::RunUntil([&] { return !player->Texture()->Empty() || !player->LastError().empty(); }, limit);
    UploadNew(*player, uploaded);
    player->Play();
    while (Since(start) < limit && player->Stats().framesPresented < frames && !player->IsFinished() &&
           player->VideoWidth() > 0) {
        Engine::Frame();
        UploadNew(*player, uploaded);
    }
    const double seconds = Since(start);
    const MediaStats st = player->Stats();
    const int width = player->VideoWidth();
    player.reset();
    Engine::Reset();
    Renderer::Shutdown();
    if (st.framesPresented < frames) {
        std::fprintf(stderr, "uploaded %llu of %llu pictures (%s)\n", static_cast<unsigned long long>(st.framesPresented),
                     static_cast<unsigned long long>(frames), width > 0 ? "timed out" : "no video");
        return 1;
    }
    std::printf("%llu %.6f\n", static_cast<unsigned long long>(st.framesPresented), seconds);
    return 0;
}

int RealTime(const std::string& file) {
    using namespace lv;
    Time::UseReal();
    MediaSystem::SetHeadless(false);
    MediaSystem::SetMaxVideoWidth(0);
    MediaSystem::SetVideoDecoderThreads(2);
    if (!StartGpu()) return 1;
    auto player = MediaPlayer::Create();
    uint64_t uploaded = 0;
    player->OpenMedia(MediaPathType::AbsolutePathOrUrl, file, true);
    const auto start = Clock::now();
    const auto tick = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / 72));
    auto next = start;
    double limit = 30;  // until the length is known
    while (!player->IsFinished() && player->LastError().empty() && Since(start) < limit) {
        Engine::Frame();
        UploadNew(*player, uploaded);
        if (player->IsOpened()) limit = player->DurationMs() / 1000.0 + 15;
        next += tick;
        std::this_thread::sleep_until(next);
    }
    const bool finished = player->IsFinished();
    const MediaStats st = player->Stats();
    player.reset();
    Engine::Reset();
    Renderer::Shutdown();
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
