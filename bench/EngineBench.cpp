// The engine's own cost of one frame: 2,000 active objects with two every-frame
// components each, and 500 routines that wait a frame.
#include <benchmark/benchmark.h>

#include "platform/engine/Engine.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Time.h"

using namespace lv;

namespace {
struct Spinner : Component {
    float angle = 0;
    void Update() override { angle += Time::DeltaTime(); }
};
// With one Update and then one LateUpdate a frame, value goes 0, 0.75, 1.125 and closes in on 1.5,
// so it stays bounded however long the run.
struct Follower : Component {
    float value = 0;
    void Update() override { value = value * 0.5f + 1.f; }
    void LateUpdate() override { value -= 0.25f; }
};

// Never finishes, and writes through ticks each time it resumes, so the int must outlive the
// routine.
Routine Waiter(int* ticks) {
    for (;;) {
        ++*ticks;
        co_await NextFrame();
    }
}

void BM_EngineFrame(benchmark::State& state) {
    Engine::Reset();
    Time::UseSimulated(1.f / 72.f);
    int ticks = 0;
    std::vector<Object*> objects;
    for (int i = 0; i < 2000; ++i) {
        Object* o = Object::Create("o" + std::to_string(i));
        o->AddComponent<Spinner>();
        o->AddComponent<Follower>();
        objects.push_back(o);
    }
    for (int i = 0; i < 500; ++i) objects[static_cast<size_t>(i)]->GetComponent<Spinner>()->StartRoutine(Waiter(&ticks));
    // One frame runs untimed, so work that only the first frame does stays out of the result.
    Engine::Frame();
    for (auto _ : state) Engine::Frame();
    benchmark::DoNotOptimize(ticks);
    // Must come before ticks goes out of scope, as the routines hold its address.
    Engine::Reset();
}
}  // namespace

BENCHMARK(BM_EngineFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
