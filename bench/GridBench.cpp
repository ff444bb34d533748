// The catalogue screen filling its grid with video cards whose thumbnails are in the image
// cache's disk cache, as a user gets it by picking a category: the frames the fill takes and
// the dearest one (goal: no frame above 2 ms of app time for 500 cards, and a cost that does
// not grow with the number of cards: 100, 500 and 2,000), and for 500 cards the process
// memory before, with the thumbnails loaded, and after the screen is gone and the collection
// loop has run (goal: back within 10 % of before).
//
// Thumbnails are decoded on the image decoder's thread, as on the device (which has more
// than one core; bench/run gives this program two). A frame's cost is the main thread's
// own: the time the headless clock waits for the decoder is not part of it.
#include <benchmark/benchmark.h>
#include <stb/stb_image_write.h>
#include <malloc.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "FrameCost.h"
#include "data/Database.h"
#include "layout/CatalogueTemplates.h"
#include "layout/MainSceneLayout.h"
#include "menus/CategoryPicker.h"
#include "menus/ContentItem.h"
#include "menus/SceneConstructor.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Object.h"
#include "platform/engine/Time.h"
#include "platform/fs/Paths.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/Ui.h"
#include "shell/BrandManager.h"
#include "store/RatioImage.h"
#include "store/ContentDownloader.h"
#include "store/ImageDownloader.h"

using namespace lv;
using lv::bench::FrameCost;
using lv::bench::TimedFrame;
namespace fs = std::filesystem;

namespace {

constexpr const char* kTag = "Calm";

// VmRSS of /proc/self/status, in MiB.
double ResidentMiB() {
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmRSS:") {
            double kib = 0;
            status >> kib;
            return kib / 1024.0;
        }
        status.ignore(1 << 12, '\n');
    }
    return 0;
}

std::string Hash(int i) { return "grid-" + std::to_string(i); }

// A thumbnail the size the full demo content makes (512 x 288 JPEG), a soft gradient.
std::vector<uint8_t> SampleJpeg() {
    constexpr int w = 512, h = 288;
    std::vector<uint8_t> rgb(static_cast<size_t>(w) * h * 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &rgb[(static_cast<size_t>(y) * w + x) * 3];
            p[0] = static_cast<uint8_t>(20 + y / 2);
            p[1] = static_cast<uint8_t>(60 + x / 4);
            p[2] = static_cast<uint8_t>(160 + (x + y) % 90);
        }
    std::vector<uint8_t> out;
    stbi_write_jpg_to_func(
        [](void* ctx, void* data, int size) {
            auto* v = static_cast<std::vector<uint8_t>*>(ctx);
            v->insert(v->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
        },
        &out, w, h, 3, rgb.data(), 85);
    return out;
}

// A private set of folders: a catalogue of `cards` tagged videos, no packaged thumbnails, and
// every thumbnail in the disk cache under the name of the card's thumbnail address.
fs::path PrepareFolders(int cards) {
    std::string pattern = (fs::temp_directory_path() / "lv-grid-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return {};
    const fs::path root = pattern;
    Paths::Reset();
    Paths::SetDataDir(root / "data");
    Paths::SetCacheDir(root / "cache");
    Paths::SetMediaDir(root / "media");

    std::string json = R"({"VideoDict": {)";
    for (int i = 0; i < cards; ++i) {
        if (i) json += ',';
        json += "\"v-" + std::to_string(i) + "\": {\"Title\": \"Video " + std::to_string(i) + "\", \"Order\": " +
                std::to_string(i) + ", \"Hash\": \"" + Hash(i) + "\", \"Tags\": [\"" + kTag + "\"]}";
    }
    json += R"(}, "AudioDict": {"m": {"Title": "Music", "Tags": ["Sleep"]}}, "TagDict": {")" + std::string(kTag) +
            R"(": {"Order": 1}, "Sleep": {"Order": 2}}})";
    const fs::path catalogue = Database::CataloguePath();
    fs::create_directories(catalogue.parent_path());
    std::ofstream(catalogue) << json;

    fs::create_directories(ImageDownloader::CacheDir());
    const std::vector<uint8_t> jpeg = SampleJpeg();
    for (int i = 0; i < cards; ++i) {
        FbDatabase::Content c;
        c.Hash = Hash(i);
        std::ofstream(ImageDownloader::CachePath(ContentDownloader::BestThumbnailUri(c)), std::ios::binary)
            .write(reinterpret_cast<const char*>(jpeg.data()), static_cast<std::streamsize>(jpeg.size()));
    }
    return root;
}

Object* Tile(SceneConstructor* screen, const std::string& label) {
    if (!screen->categoryPicker || !screen->categoryPicker->grid) return nullptr;
    for (Object* tile : screen->categoryPicker->grid->GetObject()->Children())
        if (!tile->IsDestroyPending() && Ui::VisibleText(tile->Find("Label")) == label) return tile;
    return nullptr;
}

// Cards in the grid whose thumbnail has arrived. The addresses are looked up once (each
// look-up asks the file system), so that watching the fill costs little next to the frames.
using Addresses = std::unordered_map<const FbDatabase::Content*, std::string>;
int Shown(SceneConstructor* screen, Addresses& addresses) {
    int n = 0;
    for (ContentItem* c : screen->Cards()) {
        if (!c->content || !c->thumbnail || (c->loadingIndicator && c->loadingIndicator->ActiveSelf())) continue;
        const TexturePtr t = c->thumbnail->Texture();
        if (!t) continue;
        auto it = addresses.find(c->content);
        if (it == addresses.end()) it = addresses.emplace(c->content, ContentDownloader::BestThumbnailUri(*c->content)).first;
        if (t->name == it->second) ++n;
    }
    return n;
}

void BM_CatalogueGridFromDiskCache(benchmark::State& state) {
    const bool vr = state.range(0) != 0;
    const int cards = static_cast<int>(state.range(1));
    Log::SetQuiet(true);
    const fs::path root = PrepareFolders(cards);
    if (root.empty()) {
        state.SkipWithError("no temporary folder");
        return;
    }
    double frames = 0, worstMs = 0, worstWallMs = 0, medianMs = 0, p99Ms = 0, overGoal = 0, clickMs = 0, before = 0, loaded = 0, after = 0,
           trimmed = 0, leaveMs = 0, idleMs = 0;
    for (auto _ : state) {
        Engine::Reset();
        Time::UseSimulated(1.f / 72.f);
        Database::ResetForTests();
        BrandManager::ResetForTests();
        BrandManager::SetFormFactor(vr);
        RegisterCategoryItemTemplate();
        RegisterTagToggleTemplate();
        RegisterContentItemTemplates();
        Ui::SetScreenSize({1080, 1920});
        Object::Create("App")->AddComponent<ImageDownloader>();

        Canvas* canvas = Ui::CreateCanvas("Canvas");
        canvas->SetScaleMode(ScaleMode::ScaleWithScreenSize);
        canvas->SetReferenceResolution({1080, 1920});
        SceneConstructor* screen = nullptr;
        {
            BuildScope scope;
            screen = BuildCatalogueScreen(Ui::Create("Screen", canvas->GetObject()), false, vr, nullptr);
        }
        Object* tile = nullptr;
        Engine::RunUntil([&] { return (tile = Tile(screen, kTag)) != nullptr; }, 2000);
        Engine::RunFrames(10);
        if (!tile) {
            state.SkipWithError("the category picker did not show the tag");
            break;
        }
        before = ResidentMiB();

        const auto c0 = std::chrono::steady_clock::now();
        const ClickResult click = Ui::Click(tile);
        clickMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - c0).count();
        if (!click.clicked) {
            state.SkipWithError("the tile did not take the click");
            break;
        }
        std::vector<FrameCost> costs;
        Addresses addresses;
        while (Shown(screen, addresses) < cards && costs.size() < static_cast<size_t>(20 * cards)) costs.push_back(TimedFrame());
        if (Shown(screen, addresses) < cards) state.SkipWithError("not every card got its thumbnail");
        loaded = ResidentMiB();
        // The same screen with nothing arriving: what the 500 cards cost by just being there.
        std::vector<double> idle;
        for (int i = 0; i < 20; ++i) idle.push_back(TimedFrame().cpu);
        std::sort(idle.begin(), idle.end());
        idleMs = idle[idle.size() / 2];

        // Leaving: the screen goes, the collection loop releases what nobody asks for.
        Object::Destroy(canvas->GetObject());
        double leaveWorst = 0;
        for (int i = 0; i < static_cast<int>((ImageDownloader::GCInterval + 0.5) * 72); ++i)
            leaveWorst = std::max(leaveWorst, TimedFrame().cpu);
        leaveMs = leaveWorst;
        if (ImageDownloader::Instance && ImageDownloader::Instance->ImageCount() != 0)
            state.SkipWithError("textures were not released");
        after = ResidentMiB();
        // Not what the app does: tells freed-but-kept heap pages from memory still in use.
        malloc_trim(0);
        trimmed = ResidentMiB();
        frames = static_cast<double>(costs.size());
        std::vector<double> cpu, wall;
        for (const FrameCost& c : costs) {
            cpu.push_back(c.cpu);
            wall.push_back(c.wall);
        }
        overGoal = static_cast<double>(std::count_if(cpu.begin(), cpu.end(), [](double ms) { return ms > 2.0; }));
        std::sort(cpu.begin(), cpu.end());
        worstMs = cpu.empty() ? 0 : cpu.back();
        medianMs = cpu.empty() ? 0 : cpu[cpu.size() / 2];
        // The dearest of 2,000 frames is one sample of a longer tail than the dearest of 100: the
        // 99th percentile compares the counts on the same footing.
        p99Ms = cpu.empty() ? 0 : cpu[std::min(cpu.size() - 1, cpu.size() * 99 / 100)];
        worstWallMs = wall.empty() ? 0 : *std::max_element(wall.begin(), wall.end());
    }
    state.counters["fill_frames"] = frames;
    state.counters["worst_frame_ms"] = worstMs;
    state.counters["worst_frame_wall_ms"] = worstWallMs;
    state.counters["median_frame_ms"] = medianMs;
    state.counters["p99_frame_ms"] = p99Ms;
    state.counters["frames_over_2ms"] = overGoal;
    state.counters["click_ms"] = clickMs;
    state.counters["idle_frame_ms"] = idleMs;
    state.counters["leave_worst_frame_ms"] = leaveMs;
    state.counters["rss_before_mib"] = before;
    state.counters["rss_loaded_mib"] = loaded;
    state.counters["rss_after_mib"] = after;
    state.counters["rss_after_trim_mib"] = trimmed;
    Engine::Reset();
    Database::ResetForTests();
    BrandManager::ResetForTests();
    Paths::Reset();
    std::error_code ec;
    fs::remove_all(root, ec);
}
BENCHMARK(BM_CatalogueGridFromDiskCache)
    ->ArgNames({"vr", "cards"})
    ->Args({1, 500})
    ->Args({0, 500})
    ->Args({1, 100})
    ->Args({1, 2000})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
