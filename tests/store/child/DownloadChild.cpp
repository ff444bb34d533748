// store_download_child DATA_DIR MEDIA_URL THUMB_URL
// Starts the download of video "killed" (version 9) into the store under DATA_DIR and runs
// frames until it ends, or at most 20 s: the test kills it while the media arrives.
#include <chrono>
#include <thread>

#include "platform/engine/Engine.h"
#include "platform/engine/Object.h"
#include "platform/engine/Time.h"
#include "platform/fs/Paths.h"
#include "store/ContentDownloader.h"

int main(int argc, char** argv) {
    using namespace lv;
    if (argc != 4) return 2;
    Time::UseSimulated(0.25f);
    Paths::SetDataDir(argv[1]);
    auto* store = Object::Create("App")->AddComponent<ContentDownloader>();
    Engine::Frame();
    FbDatabase::Content item;
    item.Id = "killed";
    item.Version = 9;
    item.Url = argv[2];
    item.ThumbnailUrl = argv[3];
    bool ended = false;
    store->DownloadContent(item, {}, [&] { ended = true; }, [&] { ended = true; }, [&](DownloadFailure) { ended = true; });
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!ended && std::chrono::steady_clock::now() < end) {
        Engine::Frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    Engine::Reset();
    return ended ? 0 : 1;
}
