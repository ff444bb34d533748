// A main-menu-sized UI (200 cards: 400 images and 200 texts, 600 elements) on the
// desktop renderer, and the UI model's own per-frame cost for it: pointer raycast plus a
// full layout pass.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/Time.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/Ui.h"

using namespace lv;

namespace {
GridLayoutGroup* BuildMenu() {
    Canvas* canvas = Ui::CreateCanvas("Menu");
    Object* grid = Ui::Create("Grid", canvas->GetObject());
    Ui::RectOf(grid)->Stretch();
    auto* layout = grid->AddComponent<GridLayoutGroup>();
    layout->SetCellSize({60, 32});
    layout->SetSpacing({4, 4});
    layout->SetConstraint(GridConstraint::FixedColumnCount);
    layout->SetConstraintCount(20);
    for (int i = 0; i < 200; ++i) {
        Object* card = Ui::Create("Card" + std::to_string(i), grid);
        card->AddComponent<Image>()->color = Color{0.2f, 0.3f, 0.4f, 0.9f};
        card->AddComponent<Button>();
        Object* thumb = Ui::Create("Thumb", card);
        Ui::RectOf(thumb)->Stretch();
        thumb->AddComponent<Image>()->color = Color{0.8f, 0.8f, 0.8f, 1};
        Object* label = Ui::Create("Label", card);
        Ui::RectOf(label)->Stretch();
        auto* t = label->AddComponent<Text>();
        t->SetText("Item number " + std::to_string(i));
        t->SetFontSize(16);
    }
    Ui::ForceLayout();
    return layout;
}

void BM_UiRaycastAndLayout(benchmark::State& state) {
    Engine::Reset();
    Time::UseSimulated(1.f / 72.f);
    Ui::SetScreenSize({1280, 720});
    Ui::EnsureInstalled();
    GridLayoutGroup* layout = BuildMenu();
    int frame = 0;
    for (auto _ : state) {
        // A pointer moving over the cards, and the whole layout out of date.
        PointerState p;
        p.position = {static_cast<float>(frame % 1280), static_cast<float>(700 - (frame * 7) % 700)};
        EventSystem::ProcessPointer(0, p);
        layout->SetSpacing({4.f + static_cast<float>(frame % 2), 4});
        Ui::RunLayout();
        ++frame;
    }
    Engine::Reset();
}

void BM_RenderMainMenuFrame(benchmark::State& state) {
    WindowOptions o{.formFactor = FormFactor::VR, .width = 1280, .height = 720, .hidden = true, .title = "bench"};
    std::string why;
    if (!Renderer::Init(o, &why)) {
        state.SkipWithError(why.c_str());
        return;
    }
    Engine::Reset();
    BuildMenu();
    Renderer::Render();
    for (auto _ : state) Renderer::Render();
    Engine::Reset();
    Renderer::Shutdown();
}
}  // namespace

BENCHMARK(BM_UiRaycastAndLayout)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RenderMainMenuFrame)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK_MAIN();
