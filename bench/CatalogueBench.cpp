// Loading and preparing the catalogue (JSON read into the records, brand filtering, ids)
// against a plain nlohmann-json parse of the same text: a generated catalogue of 10,000
// items with five tags each. bench/report.py prints the ratio (goal <= 1.5).
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>
#include <string>

#include "data/Database.h"

using namespace lv;

namespace {

// Builds the text on the first call and keeps it in a function static. Both benchmarks call this
// before their timing loop, so generation is never timed and both read the very same bytes.
const std::string& CatalogueText() {
    static const std::string text = [] {
        nlohmann::ordered_json root = nlohmann::ordered_json::object();
        const char* maps[] = {"VideoDict", "AudioDict", "GuideDict", "InteractiveDict"};
        const int counts[] = {4000, 3500, 1500, 1000};
        int n = 0;
        for (int m = 0; m < 4; ++m) {
            // ordered_json stores its members in a vector, so adding the next dictionary can move
            // this one. The reference is good only within this pass of the loop.
            auto& dict = root[maps[m]] = nlohmann::ordered_json::object();
            // n runs on across the four dictionaries while i starts again in each: the first
            // AudioDict item has i = 0 and n = 4000.
            for (int i = 0; i < counts[m]; ++i, ++n) {
                // The first five letters differ between the dictionaries (Video, Audio, Guide,
                // Inter), so ids stay unique across the whole catalogue.
                const std::string id = std::string(maps[m]).substr(0, 5) + "-" + std::to_string(i);
                // Every fourth item has null Brands, the others list both brands. The numbered
                // tags may coincide: n = 4000 gives Tag3, Tag7 and Tag9, but n = 1 gives Tag1
                // three times.
                nlohmann::ordered_json item = {
                    {"Title", "Item number " + std::to_string(n)},
                    {"Order", n % 50},
                    {"Brands", n % 4 == 0 ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json({"demo", "serene"})},
                    {"ThumbnailUrl", "https://files.example.invalid/Thumb/" + id + ".jpg"},
                    {"Url", "https://files.example.invalid/Audio/" + id + ".mp3"},
                    {"Size", 100 + n % 400},
                    {"Version", 1765000000 + n},
                    {"Hash", id},
                    {"Tags", {"Tag" + std::to_string(n % 7), "Tag" + std::to_string(n % 11), "Nature", "Calm",
                              "Tag" + std::to_string(n % 13)}},
                };
                if (m == 0) item["Duration"] = "4:10";
                if (m == 1 || m == 2) item["Description"] = "A calm track for item " + std::to_string(n);
                if (m == 3) {
                    item["Description"] = "An experience";
                    item["Videos"] = {{{"Title", "part 1"}, {"Hash", id + "-v0"}}, {{"Title", "part 2"}, {"Hash", id + "-v1"}}};
                    item["Audios"] = {{{"Title", "voice"}, {"Hash", id + "-a0"}}};
                    item["CommonAudios"] = {"Audio-1"};
                }
                dict[id] = std::move(item);
            }
        }
        root["TagDict"] = {{"All", {{"IsAll", true}, {"Order", 0}}}, {"Nature", {{"Order", 1}}}};
        return root.dump();
    }();
    return text;
}

void BM_CataloguePlainParse(benchmark::State& state) {
    const std::string& text = CatalogueText();
    for (auto _ : state) {
        // doc is destroyed at the end of each pass, so the time covers freeing the tree as well as
        // building it.
        auto doc = nlohmann::json::parse(text);
        benchmark::DoNotOptimize(doc);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_CataloguePlainParse)->Unit(benchmark::kMillisecond);

void BM_CatalogueLoad(benchmark::State& state) {
    const std::string& text = CatalogueText();
    for (auto _ : state) {
        auto catalogue = Database::ReadCatalogue(text, "demo");
        // SkipWithError does not leave the loop by itself, hence the return.
        if (!catalogue) {
            state.SkipWithError("the generated catalogue does not read");
            return;
        }
        benchmark::DoNotOptimize(catalogue);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_CatalogueLoad)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
