// scenic_memory_program [lumivale options…]
// The app itself (App::Run) with two more script commands, for measuring what a scenic
// experience (the app's own "call Play") costs while it plays:
//   call Bench.RealTime        from now on every frame lasts its simulated step in wall
//                              time too, so the player decodes as it would on a device
//   call Bench.ExpectPlaying   fails unless the video plays and has shown pictures
#include <chrono>
#include <iostream>
#include <thread>

#include "app/App.h"
#include "app/ScriptRunner.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Time.h"
#include "playback/VideoController.h"

namespace {
using namespace lv;

void RegisterBenchCommands() {
    ScriptCommands::Register("Bench.RealTime", [](const std::vector<std::string>&) -> std::string {
        using Clock = std::chrono::steady_clock;
        auto next = std::make_shared<Clock::time_point>(Clock::now());
        Engine::AddPhaseHandler(FramePhase::EndOfFrame, [next] {
            *next += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(Time::DeltaTime()));
            std::this_thread::sleep_until(*next);
        });
        return {};
    });
    ScriptCommands::Register("Bench.ExpectPlaying", [](const std::vector<std::string>&) -> std::string {
        auto* vc = VideoController::Instance.Get();
        if (!vc) return "no video controller";
        const MediaPlayer& p = vc->EventPlayer();
        if (!p.IsPlaying()) return "the video is not playing (" + p.MediaPath() + ")";
        if (p.Stats().framesPresented == 0) return "no picture was shown";
        return {};
    });
}
}  // namespace

int main(int argc, char** argv) {
    AppOptions o;
    if (auto code = ParseAppOptions(argc, argv, o, "Lumivale with benchmark script commands")) return *code;
    RegisterBenchCommands();
    return App::Run(o, std::cout);
}
