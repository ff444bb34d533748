#include "platform/media/MediaSystem.h"

#include <algorithm>
#include <optional>
#include <thread>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Time.h"
#include "platform/media/AudioMixer.h"

namespace lv {

namespace {
struct State {
    std::optional<bool> headless;
    std::string mediaFolder;
    int maxVideoWidth = 2048;
    int decoderThreads = 2;
    bool skipLate = true;
    double seekSeconds = 0;
    MediaClockKind clock = MediaClockKind::Auto;
    std::function<double()> wallClock;
    // Clients in registration order; a removed one leaves a hole until the next pass.
    std::vector<MediaClient*> clients;
    bool updating = false;
    int pumpId = 0;
    uint64_t pumpFrame = 0;      // frame the pump last ran in
    uint64_t registeredFrame = 0;
};
State& S() {
    static State s;
    return s;
}
}  // namespace

void MediaSystem::SetHeadless(bool headless) { S().headless = headless; }
bool MediaSystem::Headless() { return S().headless.value_or(Time::IsSimulated()); }
void MediaSystem::SetMediaFolder(const std::string& folder) { S().mediaFolder = folder; }
const std::string& MediaSystem::MediaFolder() { return S().mediaFolder; }
void MediaSystem::SetMaxVideoWidth(int width) { S().maxVideoWidth = std::max(0, width); }
int MediaSystem::MaxVideoWidth() { return S().maxVideoWidth; }
void MediaSystem::SetVideoDecoderThreads(int threads) { S().decoderThreads = std::clamp(threads, 1, 16); }
int MediaSystem::VideoDecoderThreads() { return S().decoderThreads; }
void MediaSystem::SetSkipLatePictures(bool skip) { S().skipLate = skip; }
bool MediaSystem::SkipLatePictures() { return S().skipLate; }
void MediaSystem::SetSimulatedSeekSeconds(double seconds) { S().seekSeconds = std::max(0.0, seconds); }
double MediaSystem::SimulatedSeekSeconds() { return S().seekSeconds; }
void MediaSystem::SetClock(MediaClockKind kind) { S().clock = kind; }
MediaClockKind MediaSystem::Clock() { return S().clock; }
void MediaSystem::SetWallClockSource(std::function<double()> seconds) { S().wallClock = std::move(seconds); }
const std::function<double()>& MediaSystem::WallClockSource() { return S().wallClock; }

// Engine::Reset drops every phase hook and sets the frame count to zero, so the pump
// counts as registered only when it ran in this frame or the one before, or was
// registered in this frame (frame 0 always registers again: no phase runs then, so
// re-adding the hook cannot disturb a running phase). A stale hook is removed first, so
// the pump never runs twice.
void MediaSystem::EnsurePump() {
    auto& s = S();
    if (s.updating) return;
    const uint64_t f = Time::FrameCount();
    const bool fresh = s.pumpId != 0 && f != 0 &&
                       (s.pumpFrame == f || s.pumpFrame + 1 == f || s.registeredFrame == f);
    if (fresh) return;
    if (s.pumpId) Engine::RemovePhaseHandler(s.pumpId);
    s.registeredFrame = f;
    s.pumpFrame = f;
    s.pumpId = Engine::AddPhaseHandler(FramePhase::Input, [] {
        S().pumpFrame = Time::FrameCount();
        Update(Time::DeltaTime());
    });
}

void MediaSystem::Update(float deltaTime) {
    auto& s = S();
    if (s.updating) return;
    s.updating = true;
    // Clients added meanwhile wait for the next frame; removed ones leave a null.
    const size_t n = s.clients.size();
    for (size_t i = 0; i < n && i < s.clients.size(); ++i)
        if (MediaClient* c = s.clients[i]) c->MediaUpdate(deltaTime);
    std::erase(s.clients, nullptr);
    s.updating = false;
    AudioMixer::Pump(deltaTime);
}

void MediaSystem::Shutdown() { AudioMixer::Shutdown(); }

MediaClient::MediaClient(std::string name)
    : _busy(std::move(name), [this] { return Busy(); }, [this](double seconds) { WaitForWork(seconds); }) {
    S().clients.push_back(this);
    MediaSystem::EnsurePump();
}

void MediaClient::WaitForWork(double seconds) const {
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

MediaClient::~MediaClient() {
    auto& s = S();
    auto it = std::find(s.clients.begin(), s.clients.end(), this);
    if (it == s.clients.end()) return;
    if (s.updating) *it = nullptr;
    else s.clients.erase(it);
}

}  // namespace lv
