// The headset's on-screen keyboard: the app time of a frame in which a key is typed, with the
// suggestions refreshed from the full word list the app ships (goal: at most 0.5 ms on one
// core). The word being typed is "x", then "xq", then "x" again: few words begin so, so
// every refresh goes through the whole list (the dearest case).
#include <benchmark/benchmark.h>

#include <string>

#include "layout/KeyboardLayout.h"
#include "layout/Widgets.h"
#include "menus/InputFieldSelector.h"
#include "menus/UIGenericKeyboard.h"
#include "menus/UISuggestionsBar.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Object.h"
#include "platform/engine/Template.h"
#include "platform/engine/Time.h"
#include "platform/fs/Paths.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Ui.h"
#include "shell/BrandManager.h"

using namespace lv;

namespace {

void BM_KeyboardKeyFrame(benchmark::State& state) {
    Engine::Reset();
    Time::UseSimulated(1.f / 72.f);
    BrandManager::SetFormFactor(true);
    Paths::Reset();
    Paths::SetMediaDir(std::filesystem::path(LV_SOURCE_DIR) / "assets");
    Ui::SetScreenSize({1280, 720});
    UIGenericKeyboard* keyboard = nullptr;
    InputField* field = nullptr;
    {
        BuildScope scope;
        Canvas* canvas = Ui::CreateCanvas("Form");
        field = widgets::TextField(canvas->GetObject(), "Name", "Name", InputField::ContentType::Standard);
        widgets::Place(field);
        keyboard = BuildKeyboard();
    }
    keyboard->GetObject()->SetActive(true);
    for (int i = 0; i < 3; ++i) Engine::Frame();
    field->GetComponent<InputFieldSelector>()->Select();
    Engine::Frame();
    keyboard->GetObject()->Find("Standard/Letters/x")->GetComponent<Button>()->onClick.Invoke();
    Engine::Frame();
    Button* keys[] = {keyboard->GetObject()->Find("Standard/Letters/q")->GetComponent<Button>(),
                      keyboard->backSpace.Get()};
    const size_t words = keyboard->suggestionBar->PossibleWords.size();
    size_t n = 0;
    for (auto _ : state) {
        keys[n++ % 2]->onClick.Invoke();
        Engine::Frame();
    }
    state.counters["words"] = static_cast<double>(words);
    Engine::Reset();
    Paths::Reset();
}
BENCHMARK(BM_KeyboardKeyFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
