// The image cache with 500 thumbnails already in its disk cache, as a catalogue grid asks for
// them: how many frames the answers take, the dearest frame of the fill (goal: no frame
// above 2 ms of app time on one core), and the process memory before, with all 500 loaded,
// and after their owners are gone and a collection pass has run (goal: back within 10 %).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Object.h"
#include "platform/engine/Time.h"
#include "platform/fs/Paths.h"
#include "platform/image/Texture.h"
#include "store/ImageDownloader.h"

using namespace lv;
namespace fs = std::filesystem;

namespace {

constexpr int kThumbnails = 500;

double ResidentMiB() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

std::string Address(int i) { return "http://127.0.0.1:9/Thumb/item-" + std::to_string(i) + ".jpg"; }

// A private cache folder holding every thumbnail under its address's file name.
fs::path PrepareDiskCache() {
    const fs::path root = fs::temp_directory_path() / ("lv-image-bench-" + std::to_string(getpid()));
    fs::remove_all(root);
    Paths::SetCacheDir(root / "cache");
    Paths::SetMediaDir(root / "media");
    fs::create_directories(ImageDownloader::CacheDir());
    const fs::path sample = root / "sample.png";
    Texture::Solid(320, 180, 0x3366aaffu)->SavePng(sample.string());
    for (int i = 0; i < kThumbnails; ++i) fs::copy_file(sample, ImageDownloader::CachePath(Address(i)));
    return root;
}

void BM_ThumbnailGridFromDiskCache(benchmark::State& state) {
    Log::SetQuiet(true);
    const fs::path root = PrepareDiskCache();
    double frames = 0, worstMs = 0, before = 0, loaded = 0, after = 0;
    for (auto _ : state) {
        Engine::Reset();
        Time::UseSimulated(1.f / 72.f);
        Object::Create("App")->AddComponent<ImageDownloader>();
        Engine::Frame();
        before = ResidentMiB();

        std::vector<Object*> owners;
        int answered = 0;
        for (int i = 0; i < kThumbnails; ++i) {
            owners.push_back(Object::Create("Card"));
            ImageDownloader::RequestTexture(owners.back(), Address(i), [&answered](TexturePtr t) { answered += t ? 1 : 0; });
        }
        int n = 0;
        double worst = 0;
        while (answered < kThumbnails && n < 10 * kThumbnails) {
            const auto t0 = std::chrono::steady_clock::now();
            Engine::Frame();
            worst = std::max(worst, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
            ++n;
        }
        if (answered < kThumbnails) state.SkipWithError("not every thumbnail was answered");
        loaded = ResidentMiB();

        for (Object* o : owners) Object::Destroy(o);
        Engine::RunFor(ImageDownloader::GCInterval + 0.5);
        if (ImageDownloader::Instance && ImageDownloader::Instance->ImageCount() != 0)
            state.SkipWithError("textures were not released");
        after = ResidentMiB();
        frames = n;
        worstMs = worst;
    }
    state.counters["fill_frames"] = frames;
    state.counters["worst_frame_ms"] = worstMs;
    state.counters["rss_before_mib"] = before;
    state.counters["rss_loaded_mib"] = loaded;
    state.counters["rss_after_mib"] = after;
    Engine::Reset();
    std::error_code ec;
    fs::remove_all(root, ec);
}
BENCHMARK(BM_ThumbnailGridFromDiskCache)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
