// store_download_program DATA_DIR MEDIA_URL THUMB_URL
// Installs one video into the store under DATA_DIR through DownloadCustom, running frames
// on the real clock as the app does, at most 120 s. Prints the bytes of the installed media
// file and the seconds from the first request to the end; exit code 0 only when installed.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>

#include "platform/engine/Component.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Object.h"
#include "platform/engine/Time.h"
#include "platform/fs/Paths.h"
#include "store/ContentDownloader.h"

namespace {
class Host : public lv::Component {};

lv::Routine RunThenMark(lv::Routine inner, bool* ended) {
    co_await std::move(inner);
    *ended = true;
}
}  // namespace

int main(int argc, char** argv) {
    using namespace lv;
    if (argc != 4) {
        std::fprintf(stderr, "usage: store_download_program DATA_DIR MEDIA_URL THUMB_URL\n");
        return 2;
    }
    Time::UseReal();
    Paths::SetDataDir(argv[1]);
    Object* app = Object::Create("App");
    auto* store = app->AddComponent<ContentDownloader>();
    auto* host = app->AddComponent<Host>();
    Engine::Frame();

    FbDatabase::Content item;
    item.Id = "bench";
    item.ContentType = FbDatabase::ContentType::Video;
    bool ended = false;
    std::optional<DownloadFailure> failure;
    const auto start = std::chrono::steady_clock::now();
    host->StartRoutine(RunThenMark(
        store->DownloadCustom(item, argv[2], argv[3], 1, {}, [&](DownloadFailure f) { failure = f; }), &ended));
    const auto limit = start + std::chrono::seconds(120);
    while (!ended && std::chrono::steady_clock::now() < limit) Engine::Frame();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    const bool installed = ended && !failure && ContentDownloader::GetLocalVersion(item) == 1;
    std::error_code ec;
    const auto bytes = installed ? std::filesystem::file_size(ContentDownloader::DataFilePath(item), ec) : 0;
    Engine::Reset();
    if (!installed) {
        std::fprintf(stderr, "not installed: %s\n", failure ? ToString(*failure) : (ended ? "no version" : "timed out"));
        return 1;
    }
    std::printf("%llu %.6f\n", static_cast<unsigned long long>(bytes), seconds);
    return 0;
}
