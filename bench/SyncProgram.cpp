// sync_program DATA_DIR MEDIA_DIR DISCOVERY_PORT DATA_PORT [--paced]
// Runs the app's content-server sync headless on the real clock: the sync pop-up finds the
// server on 127.255.255.255:DISCOVERY_PORT, reads its package against the catalogue of
// MEDIA_DIR/StaticData/out.json, then syncs into the store under DATA_DIR. With --paced the
// frames come at the device's 72 per second, as in the app; without, back to back.
// Prints one line:  <bytes stored> <seconds of the sync step> <dearest frame ms>
//                   <frames over 4 ms> <frames> <dearest frame ms, wall clock>
// (frames measured from the sync button to "Done!"; a frame's cost is the processor time
// the main thread spent in it, which other programs on the machine cannot inflate; the wall
// time is printed beside it), exit code 0 only on "Done!".
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "contentserver/CSClient.h"
#include "contentserver/CSSyncPopup.h"
#include "data/BuildSettings.h"
#include "data/Database.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Object.h"
#include "platform/engine/Template.h"
#include "platform/engine/Time.h"
#include "platform/fs/Paths.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "store/ContentDownloader.h"

using namespace lv;
using Clock = std::chrono::steady_clock;

namespace {

double ThreadMs() {
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

CSSyncPopup* OpenPopUp() {
    BuildScope scope;
    Object* root = Object::Create("SyncPopUp");
    auto* p = root->AddComponent<CSSyncPopup>();
    auto text = [&](const char* name, Handle<Text>& slot) { slot = Handle<Text>(Object::Create(name, root)->AddComponent<Text>()); };
    text("Videos", p->videosText);
    text("Audios", p->audiosText);
    text("Guides", p->guidesText);
    text("FreeSpace", p->freeSpaceText);
    text("NetSize", p->netSizeText);
    text("Status", p->statusText);
    p->syncButton = Handle<Button>(Object::Create("Sync", root)->AddComponent<Button>());
    p->closeButton = Handle<Button>(Object::Create("Close", root)->AddComponent<Button>());
    return p;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: sync_program DATA_DIR MEDIA_DIR DISCOVERY_PORT DATA_PORT [--paced]\n");
        return 2;
    }
    const bool paced = argc > 5 && std::strcmp(argv[5], "--paced") == 0;
    Time::UseReal();
    Paths::SetDataDir(argv[1]);
    Paths::SetMediaDir(argv[2]);
    BuildSettings s;
    s.ContentServerBroadcast = "127.255.255.255";
    s.ContentServerDiscoveryPort = std::stoi(argv[3]);
    s.ContentServerDataPort = std::stoi(argv[4]);
    std::string why;
    if (!BuildSettings::Use(s, &why)) {
        std::fprintf(stderr, "%s\n", why.c_str());
        return 2;
    }
    Object* app = Object::Create("App");
    app->DontDestroyOnLoad();
    app->AddComponent<ContentDownloader>();
    app->AddComponent<CSClient>();
    CSClient::SetBrandId("demo");
    CSSyncPopup* popUp = OpenPopUp();
    auto status = [&] { return popUp->statusText.Get()->GetText(); };

    const auto frameLength = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / 72));
    double dearest = 0, dearestWall = 0;
    int over = 0, frames = 0;
    bool measuring = false;
    auto frame = [&] {
        const auto start = Clock::now();
        const double cpu = ThreadMs();
        Engine::Frame();
        const double ms = ThreadMs() - cpu;
        const double wall = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        if (measuring) {
            dearest = std::max(dearest, ms);
            dearestWall = std::max(dearestWall, wall);
            over += ms > 4.0;
            ++frames;
        }
        if (paced) std::this_thread::sleep_until(start + frameLength);
    };

    const auto limit = Clock::now() + std::chrono::minutes(10);
    while (status() != "Ready to sync." && Clock::now() < limit) {
        frame();
        if (status().rfind("Unable", 0) == 0 || status().rfind("Error", 0) == 0 || status().rfind("Not enough", 0) == 0) break;
    }
    if (status() != "Ready to sync.") {
        std::fprintf(stderr, "not ready: %s\n", status().c_str());
        return 1;
    }
    const auto start = Clock::now();
    measuring = true;
    popUp->syncButton.Get()->onClick.Invoke();
    while (popUp->Syncing() && Clock::now() < limit) frame();
    measuring = false;
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    const std::string end = status();
    const int64_t stored = ContentDownloader::GetTotalLocalSize();
    Engine::Reset();
    if (end != "Done!") {
        std::fprintf(stderr, "sync did not finish: %s\n", end.c_str());
        return 1;
    }
    std::printf("%lld %.6f %.3f %d %d %.3f\n", static_cast<long long>(stored), seconds, dearest, over, frames, dearestWall);
    return 0;
}
