#include "platform/media/AudioMixer.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>

#include "platform/engine/Log.h"
#include "platform/media/MediaSystem.h"

namespace lv {

namespace {
struct State {
    std::mutex mutex;  // guards sources and capture; held while mixing
    std::vector<AudioSource*> sources;
    std::vector<float>* capture = nullptr;
    std::atomic<float> master{1.f};
    SDL_AudioDeviceID device = 0;
    bool triedDevice = false;
    bool sdlAudioInit = false;
    double pumpCarry = 0;  // fractional frames owed by the pump
    std::vector<float> scratch;
};
// Never destroyed: the device thread may still call in while the process exits.
State& S() {
    static State* s = new State();
    return *s;
}

void DeviceCallback(void*, Uint8* stream, int len) {
    AudioMixer::Mix(reinterpret_cast<float*>(stream), len / static_cast<int>(sizeof(float) * AudioMixer::Channels));
}

// Opens the device the first time a source registers (never in headless runs). A machine
// without sound gets a warning and the pump instead.
void OpenDeviceOnce() {
    auto& s = S();
    if (s.triedDevice || MediaSystem::Headless()) return;
    s.triedDevice = true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warning("audio: no sound system ({}); playing silently", SDL_GetError());
        return;
    }
    s.sdlAudioInit = true;
    SDL_AudioSpec want{};
    want.freq = AudioMixer::SampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = AudioMixer::Channels;
    want.samples = 1024;
    want.callback = DeviceCallback;
    SDL_AudioSpec have{};
    s.device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!s.device) {
        Log::Warning("audio: cannot open the sound device ({}); playing silently", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        s.sdlAudioInit = false;
        return;
    }
    SDL_PauseAudioDevice(s.device, 0);
}
}  // namespace

void AudioMixer::Register(AudioSource* source) {
    OpenDeviceOnce();
    auto& s = S();
    std::lock_guard lock(s.mutex);
    if (std::find(s.sources.begin(), s.sources.end(), source) == s.sources.end()) s.sources.push_back(source);
}

void AudioMixer::Unregister(AudioSource* source) {
    auto& s = S();
    // Taking the lock waits for a mix in progress, so the source is never used after this.
    std::lock_guard lock(s.mutex);
    std::erase(s.sources, source);
}

bool AudioMixer::HasDevice() { return S().device != 0; }

void AudioMixer::SetMasterVolume(float gain) { S().master.store(gain); }
float AudioMixer::MasterVolume() { return S().master.load(); }

void AudioMixer::Mix(float* out, int frames) {
    auto& s = S();
    const size_t n = static_cast<size_t>(std::max(frames, 0)) * Channels;
    std::fill(out, out + n, 0.f);
    std::lock_guard lock(s.mutex);
    for (AudioSource* src : s.sources) src->MixInto(out, frames);
    const float master = s.master.load();
    for (size_t i = 0; i < n; ++i) out[i] = std::clamp(out[i] * master, -1.f, 1.f);
    if (s.capture) s.capture->insert(s.capture->end(), out, out + n);
}

void AudioMixer::Pump(float deltaTime) {
    auto& s = S();
    if (s.device || deltaTime <= 0) return;
    s.pumpCarry += static_cast<double>(deltaTime) * SampleRate;
    const int frames = static_cast<int>(std::floor(s.pumpCarry));
    if (frames <= 0) return;
    s.pumpCarry -= frames;
    s.scratch.resize(static_cast<size_t>(frames) * Channels);
    Mix(s.scratch.data(), frames);
}

void AudioMixer::SetCapture(std::vector<float>* capture) {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    s.capture = capture;
    s.pumpCarry = 0;
}

void AudioMixer::Shutdown() {
    auto& s = S();
    if (s.device) {
        SDL_CloseAudioDevice(s.device);  // waits for the callback to return
        s.device = 0;
    }
    if (s.sdlAudioInit) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    s.sdlAudioInit = false;
    s.triedDevice = false;
}

}  // namespace lv
