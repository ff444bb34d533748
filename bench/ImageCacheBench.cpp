// The image cache with 500 thumbnails already in its disk cache, as a catalogue grid asks for
// them: how many frames the answers take, the dearest frame of the fill (goal: no frame
// above 2 ms of app time), and the process memory before, with all 500 loaded, and after
// their owners are gone and a collection pass has run (goal: back within 10 %).
//
// The pictures decode on the image decoder's thread (bench/run gives this program a second
// core for it, as the device has); a frame's cost is the main thread's own, without the
// headless clock's wait for the decoder.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "FrameCost.h"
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
    double frames = 0, worstMs = 0, worstWallMs = 0, overGoal = 0, before = 0, loaded = 0, after = 0;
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
        double worst = 0, worstWall = 0, over = 0;
        while (answered < kThumbnails && n < 10 * kThumbnails) {
            const bench::FrameCost cost = bench::TimedFrame();
            worst = std::max(worst, cost.cpu);
            worstWall = std::max(worstWall, cost.wall);
            over += cost.cpu > 2.0 ? 1 : 0;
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
        worstWallMs = worstWall;
        overGoal = over;
    }
    state.counters["fill_frames"] = frames;
    state.counters["worst_frame_ms"] = worstMs;
    state.counters["worst_frame_wall_ms"] = worstWallMs;
    state.counters["frames_over_2ms"] = overGoal;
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
