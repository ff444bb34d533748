// The fire pit stage of the fire ceremony walk with its fire at full intensity: the app's
// own cost of a frame (engine, emitters, light; no renderer) and the renderer's frame at
// 1280x720. The stage is what its scene shows: the night backdrop on a sphere around the
// viewer (a still picture of a 360° video's size in place of the playing video), the fire
// three metres ahead with its four emitters and light, the lit ground and the stones. The
// emitters run a few seconds before measuring, so every one holds its steady number of
// particles.
#include <benchmark/benchmark.h>

#include <string>

#include "experiences/FireFlamesOutpost.h"
#include "layout/FireLayout.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Object.h"
#include "platform/engine/Time.h"
#include "platform/image/Texture.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Renderer.h"
#include "platform/render/SceneRenderers.h"

using namespace lv;

namespace {
constexpr float kFrame = 1.f / 72.f;  // the headset's frame
constexpr int kWarmUpFrames = 72 * 6;  // longer than the smoke's longest life

struct Stage {
    FireFlamesOutpost* fire = nullptr;
    std::vector<ParticleSystem*> emitters;
    size_t Particles() const {
        size_t n = 0;
        for (const ParticleSystem* ps : emitters) n += ps->ParticleCount();
        return n;
    }
};

Stage BuildStage() {
    Engine::Reset();
    Time::UseSimulated(kFrame);
    auto* cam = Object::Create("Camera")->AddComponent<Camera>();
    cam->fieldOfView = 60;
    auto* backdrop = Object::Create("Backdrop")->AddComponent<SphereRenderer>();
    backdrop->radius = 40;
    backdrop->material.texture = Texture::Solid(2048, 1024, 0xFF302018u);
    Object* pit = Object::Create("Pit");
    pit->localPosition = {0, -1.2f, 3};
    Stage s;
    s.fire = BuildFire(pit);
    Engine::Frame();
    s.fire->SetIntensity(1);
    for (const char* name : {"Flames", "Glow", "Smoke", "Embers"})
        if (Object* o = pit->Find(std::string("Fire/") + name)) s.emitters.push_back(o->GetComponent<ParticleSystem>());
    for (int i = 0; i < kWarmUpFrames; ++i) Engine::Frame();
    return s;
}

void BM_FireStageFrame(benchmark::State& state) {
    Stage s = BuildStage();
    if (s.emitters.size() != 4 || s.Particles() == 0) {
        state.SkipWithError("the fire did not build its four emitters");
        return;
    }
    for (auto _ : state) Engine::Frame();
    state.counters["particles"] = static_cast<double>(s.Particles());
    Engine::Reset();
}

void BM_RenderFireStageFrame(benchmark::State& state) {
    WindowOptions o{.formFactor = FormFactor::VR, .width = 1280, .height = 720, .hidden = true, .title = "bench"};
    std::string why;
    if (!Renderer::Init(o, &why)) {
        state.SkipWithError(why.c_str());
        return;
    }
    Stage s = BuildStage();
    Renderer::Render();
    for (auto _ : state) {
        // The fire moves on between frames as it does in the app; only the drawing counts.
        state.PauseTiming();
        Engine::Frame();
        state.ResumeTiming();
        Renderer::Render();
    }
    state.counters["particles"] = static_cast<double>(s.Particles());
    Engine::Reset();
    Renderer::Shutdown();
}
}  // namespace

BENCHMARK(BM_FireStageFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RenderFireStageFrame)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK_MAIN();
