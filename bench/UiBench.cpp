// A main-menu-sized UI (200 cards: 400 images and 200 texts, 600 elements) on the
// desktop renderer, and the UI model's own per-frame cost for it: pointer raycast plus a
// full layout pass. The renderer draws the cards twice: flat (plain rectangles, as the
// menus were first drawn) and as the widget set draws a card, in the same proportions: a
// face with rounded corners and a soft shadow, the picture clipped to the rounded face and
// a scrim under the title (the rounded look must not cost more).
#include <benchmark/benchmark.h>

#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/Time.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/Text.h"
#include "platform/ui/Ui.h"

using namespace lv;

namespace {
GridLayoutGroup* BuildMenu(bool rounded = false) {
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
        auto* face = card->AddComponent<Image>();
        face->color = Color{0.2f, 0.3f, 0.4f, 0.9f};
        card->AddComponent<Button>();
        Object* thumb = Ui::Create("Thumb", card);
        Ui::RectOf(thumb)->Stretch();
        thumb->AddComponent<Image>()->color = Color{0.8f, 0.8f, 0.8f, 1};
        if (rounded) {
            // A headset card of the widget set is 480 units wide with a radius and a shadow
            // of 24: the same proportions on these 60-unit cards.
            face->cornerRadius = 3;
            face->shadowSize = 3;
            card->AddComponent<RectMask>()->cornerRadius = 3;
            Object* scrim = Ui::Create("Scrim", card);
            auto* rt = Ui::RectOf(scrim);
            rt->SetAnchors({0, 0}, {1, 0.55f});
            rt->SetSizeDelta({0, 0});
            auto* shade = scrim->AddComponent<Image>();
            shade->color = Color{0.1f, 0.15f, 0.2f, 0.9f};
            shade->topAlpha = 0;
        }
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

void RenderMenu(benchmark::State& state, bool rounded) {
    WindowOptions o{.formFactor = FormFactor::VR, .width = 1280, .height = 720, .hidden = true, .title = "bench"};
    std::string why;
    if (!Renderer::Init(o, &why)) {
        state.SkipWithError(why.c_str());
        return;
    }
    Engine::Reset();
    BuildMenu(rounded);
    Renderer::Render();
    for (auto _ : state) Renderer::Render();
    state.counters["draws"] = Renderer::LastFrameStats().drawCalls;
    Engine::Reset();
    Renderer::Shutdown();
}

void BM_RenderMainMenuFrame(benchmark::State& state) { RenderMenu(state, true); }
void BM_RenderMainMenuFrameFlat(benchmark::State& state) { RenderMenu(state, false); }
}  // namespace

BENCHMARK(BM_UiRaycastAndLayout)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RenderMainMenuFrame)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_RenderMainMenuFrameFlat)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK_MAIN();
