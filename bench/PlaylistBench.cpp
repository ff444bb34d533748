// The playlist screen of the phone while a row is held and moved over a 200-track list: the
// app time of a frame (pointer, the list making room, layout; no drawing) on one core (goal:
// at most 1 ms). The pointer swings up and down the middle of the list, so the row passes
// others every few frames and the placeholder moves.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "audio/PlaylistManager.h"
#include "layout/AudioAreaLayout.h"
#include "layout/CatalogueTemplates.h"
#include "layout/MainSceneLayout.h"
#include "layout/Widgets.h"
#include "menus/mobileStates.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Object.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Template.h"
#include "platform/engine/Time.h"
#include "platform/fs/Paths.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/PointerGesture.h"
#include "platform/ui/Text.h"
#include "platform/ui/Ui.h"
#include "platform/widgets/ReorderableList.h"
#include "shell/BrandManager.h"
#include "store/ContentDownloader.h"
#include "store/ImageDownloader.h"

using namespace lv;
namespace fs = std::filesystem;

namespace {

// Both the size of the written catalogue and the row count the screen must show before timing
// starts.
constexpr int kTracks = 200;

// Everything up to the picked-up row is untimed setup, so the loop times only pointer moves and
// the frames that handle them. The two checks on the way stop the run with an error rather than
// time a screen without the list or the drag.
void BM_PlaylistDragFrame(benchmark::State& state) {
    Engine::Reset();
    // Each frame advances app time by a fixed 1/60 s however long it really takes, so the frames
    // do the same work on a fast or a slow machine.
    Time::UseSimulated(1.f / 60.f);
    BrandManager::SetFormFactor(false);
    Ui::SetScreenSize({1080, 1920});
    // The process id keeps runs going on at the same time out of each other's folders.
    const fs::path dir = fs::temp_directory_path() / ("lv-playlist-bench-" + std::to_string(::getpid()));
    fs::create_directories(dir / "media" / "StaticData");
    {
        // The inner scope closes the stream, so the catalogue is fully on disk before a frame can
        // read it.
        std::ofstream out(dir / "media" / "StaticData" / "out.json");
        out << R"({"AudioDict": {)";
        // Track 0 becomes "t0": {"Title": "Track 0", "Hash": "t0", "Order": 0}; later ones get a
        // leading comma, so none trails.
        for (int i = 0; i < kTracks; ++i)
            out << (i ? "," : "") << "\"t" << i << "\": {\"Title\": \"Track " << i << "\", \"Hash\": \"t" << i
                << "\", \"Order\": " << i << "}";
        out << "}}";
    }
    Paths::Reset();
    Paths::SetMediaDir(dir / "media");
    Paths::SetDataDir(dir / "data");
    Paths::SetCacheDir(dir / "cache");

    Object* app = Object::Create("App");
    app->DontDestroyOnLoad();
    app->AddComponent<ImageDownloader>();
    app->AddComponent<ContentDownloader>();
    app->AddComponent<PlaylistManager>();
    Object::Create("Navigation")->AddComponent<mobileStates>();
    // The catalogue is there only after some frames, and the loop below dereferences it.
    Engine::RunUntil([] { return Database::LoadedExperiences() != nullptr; });
    Database::Playlist list;
    for (const auto& [id, track] : *Database::LoadedExperiences()->AudioDict) list.push_back(track);
    Database::SetPlaylist(list);

    ReorderableList* rows = nullptr;
    {
        BuildScope scope;
        RegisterCategoryItemTemplate();
        RegisterTagToggleTemplate();
        RegisterContentItemTemplates();
        RegisterPlaylistTrackTemplate();
        Canvas* canvas = Ui::CreateCanvas("Canvas");
        canvas->SetScaleMode(ScaleMode::ScaleWithScreenSize);
        canvas->SetReferenceResolution({1080, 1920});
        Object* panel = widgets::Group(canvas->GetObject(), "Audio");
        widgets::Place(widgets::Label(panel, "Title", "Music", widgets::Style::Display), {0, 1}, {1, 1}, {0, -100, 0, 0});
        BuildAudioArea(panel, nullptr, nullptr);
    }
    mobileStates::Instance->appState(mbStates::playlist);
    Engine::RunFrames(3);
    Object* listObject = SceneManager::FindObject("Canvas/Audio/Content/Playlist/AudioListPanel/Area/List/Viewport/Content/Rows");
    rows = listObject ? listObject->GetComponent<ReorderableList>() : nullptr;
    if (!rows || rows->Rows().size() != kTracks) {
        state.SkipWithError("the playlist screen did not list the tracks");
        return;
    }
    SceneManager::FindObject("Canvas/Audio/OptionsButton")->GetComponent<Button>()->onClick.Invoke();
    Engine::RunFrames(2);
    Object* second = rows->Rows()[1];
    PointerGesture g;
    g.Press(second->Find("Face/GrabHandle"));
    Engine::Frame();
    PointerState at = g.State();
    // The swing's centre is 300 below the pressed y, so with 250 either way the pointer stays 50
    // to 550 below it.
    const float middle = at.position.y - 300;
    // Four steps of 10, each with its own frame, so the list sees a movement of 40 in stages.
    for (int i = 1; i <= 4; ++i) {  // a drag starts once the finger has moved
        at.position.y -= 10;
        g.MoveTo(at);
        Engine::Frame();
    }
    if (!rows->Dragged()) {
        state.SkipWithError("the row was not picked up");
        return;
    }
    size_t n = 0;
    for (auto _ : state) {
        // One full swing takes 2π / 0.05, about 126 frames, and the pointer moves at most about
        // 12.5 a frame, near the middle.
        at.position.y = middle + 250 * std::sin(static_cast<float>(n++) * 0.05f);
        g.MoveTo(at);
        Engine::Frame();
    }
    state.counters["rows"] = static_cast<double>(rows->Rows().size());
    // The drag ends and gets a frame while its objects still exist; the folder goes last, once
    // engine and paths are reset.
    g.Release();
    Engine::Frame();
    Engine::Reset();
    Paths::Reset();
    fs::remove_all(dir);
}

}  // namespace

// Two seconds at 1 ms a frame are some 2000 frames, about 16 swings, so the average covers both
// directions and the turning points.
BENCHMARK(BM_PlaylistDragFrame)->Unit(benchmark::kMillisecond)->MinTime(2);

BENCHMARK_MAIN();
