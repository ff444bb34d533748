/*
 * Keeps one process-wide recording behind static methods that share a single Recorder. Start sizes
 * the ring and settles who fills it: SDL's capture thread through Captured, or MediaUpdate on the
 * frame pump when no device is open. Both end in Write, which moves the position and stops a
 * recording that doesn't loop. The mutex covers the ring and the flags the capture callback uses,
 * but the device has to be closed without holding it.
 */
#include "platform/media/Microphone.h"

#include <SDL.h>

#include <algorithm>
#include <mutex>

#include "platform/engine/Log.h"
#include "platform/media/MediaSystem.h"

namespace lv {

namespace {
// The recording. The ring is written by SDL's capture thread or, without a device, by the
// stand-in on the main thread; readers take the lock.
struct Recorder : MediaClient {
    // Captured runs on SDL's thread and uses ring, position, loop, recording, permission and
    // available, so these are touched only while m is held.
    std::mutex m;
    std::vector<float> ring;
    int position = 0;
    int frequency = 0;
    bool loop = true;
    bool recording = false;
    bool permission = true;
    bool available = true;
    bool fileInput = false;  // `input` came from a file and replaces the device
    int devices = -1;        // capture devices, counted once
    SoundClipPtr input;  // stand-in input, at the recording rate
    double inputPos = 0;  // in input samples (mono)
    double carry = 0;
    SDL_AudioDeviceID device = 0;
    bool sdlInit = false;

    // Under m.
    void Write(const float* samples, int count) {
        const int n = static_cast<int>(ring.size());
        for (int i = 0; i < count && recording; ++i) {
            // Without permission or a microphone it writes zeros rather than skipping, so the
            // position keeps moving at the usual pace.
            ring[static_cast<size_t>(position)] = permission && available ? samples[i] : 0.f;
            if (++position >= n) {
                position = 0;
                // Clearing the flag ends the loop, so the rest of the block is dropped instead of
                // overwriting the start of a full ring. The position reads 0 again by then.
                if (!loop) recording = false;
            }
        }
    }

    // Stand-in: as much input as the app time that passed.
    void MediaUpdate(float dt) override {
        std::lock_guard lock(m);
        // An open device fills the ring by itself; stepping here as well would mix a second stream
        // into it.
        if (!recording || device || dt <= 0) return;
        // The fraction of a sample left over is kept for the next frame, so the pace doesn't
        // drift. At 8000 Hz and 1/60 s a frame is worth about 133.33 samples: two frames write 133
        // each and the third writes 134.
        carry += static_cast<double>(dt) * frequency;
        const int count = static_cast<int>(carry);
        carry -= count;
        std::vector<float> block(static_cast<size_t>(count), 0.f);
        if (input && input->Frames() > 0) {
            // Input frames per recorded sample: a 44100 Hz clip recorded at 16000 Hz advances
            // 2.75625 frames each time.
            const double step = static_cast<double>(input->sampleRate) / frequency;
            const double frames = input->Frames();
            for (auto& s : block) {
                // Takes the frame at or just before inputPos, without interpolation; multiplying
                // by the channel count lands on that frame's first channel.
                s = input->samples[static_cast<size_t>(inputPos) * static_cast<size_t>(input->channels)];
                inputPos += step;
                if (inputPos >= frames) inputPos -= frames;
            }
        }
        Write(block.data(), count);
    }

    // Call it without holding m: closing waits for a running callback, and Captured needs m to
    // finish, so the two would deadlock. sdlInit makes sure that Start's init is undone exactly
    // once.
    void CloseDevice() {
        if (device) SDL_CloseAudioDevice(device);  // waits for the callback
        device = 0;
        if (sdlInit) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        sdlInit = false;
    }
};

// The first call builds the Recorder and thereby registers it as a MediaClient, so it has to come
// from the main thread.
Recorder& R() {
    static Recorder* r = new Recorder();  // lives for the process: SDL may call back late
    return *r;
}

// len is in bytes, and the stream is mono float, so 2048 bytes are 512 samples.
void Captured(void*, Uint8* stream, int len) {
    Recorder& r = R();
    std::lock_guard lock(r.m);
    r.Write(reinterpret_cast<const float*>(stream), len / static_cast<int>(sizeof(float)));
}
}  // namespace

std::vector<std::string> Microphone::Devices() {
    if (MediaSystem::Headless()) return {"Headless microphone"};
    std::vector<std::string> names;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return names;
    // A negative count, SDL's answer when it cannot tell, simply gives an empty list.
    const int n = SDL_GetNumAudioDevices(1);
    for (int i = 0; i < n; ++i)
        if (const char* name = SDL_GetAudioDeviceName(i, 1)) names.emplace_back(name);
    // SDL counts the inits of a subsystem, so this doesn't take the sound system away from a
    // running recording.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return names;
}

bool Microphone::HasPermission() {
    Recorder& r = R();
    std::lock_guard lock(r.m);
    return r.permission;
}

void Microphone::SetPermission(bool granted) {
    Recorder& r = R();
    std::lock_guard lock(r.m);
    // Works in the middle of a recording too: the next block written is sound or silence
    // accordingly.
    r.permission = granted;
}

bool Microphone::Start(bool loop, int lengthSeconds, int frequency) {
    if (lengthSeconds <= 0 || lengthSeconds > 3600 || frequency < 1000 || frequency > 192000) {
        Log::Warning("microphone: cannot record {} s at {} Hz", lengthSeconds, frequency);
        return false;
    }
    // Closing the old device first means no callback can write while the ring is replaced below.
    End();
    MediaSystem::EnsurePump();
    Recorder& r = R();
    {
        std::lock_guard lock(r.m);
        // The limits checked above allow at most 3600 × 192000 = 691,200,000 samples, so positions
        // and lengths fit an int.
        r.ring.assign(static_cast<size_t>(lengthSeconds) * static_cast<size_t>(frequency), 0.f);
        r.position = 0;
        r.frequency = frequency;
        r.loop = loop;
        r.carry = 0;
        r.inputPos = 0;
        r.recording = true;
    }
    {
        std::lock_guard lock(r.m);
        // device stays 0 here, which is what lets MediaUpdate fill the ring, from the input file
        // or with silence.
        if (r.fileInput || !r.available) return true;
    }
    if (MediaSystem::Headless()) return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warning("microphone: no sound system ({}); recording silence", SDL_GetError());
        // Still a success: recording is already true and no device is open, so the pump moves the
        // ring on.
        return true;
    }
    r.sdlInit = true;
    SDL_AudioSpec want{};
    want.freq = frequency;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = 512;
    want.callback = Captured;
    // SDL converts to exactly what is asked for.
    r.device = SDL_OpenAudioDevice(nullptr, 1, &want, nullptr, 0);
    if (!r.device) {
        Log::Warning("microphone: cannot open a capture device ({}); recording silence", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        r.sdlInit = false;
        return true;
    }
    // SDL opens devices paused; the callback starts only now, with the ring ready.
    SDL_PauseAudioDevice(r.device, 0);
    return true;
}

// Closes the device before taking m, as CloseDevice requires. The ring, position and frequency
// stay, so the recording can still be read afterwards.
void Microphone::End() {
    Recorder& r = R();
    r.CloseDevice();
    std::lock_guard lock(r.m);
    r.recording = false;
}

bool Microphone::IsRecording() {
    Recorder& r = R();
    std::lock_guard lock(r.m);
    return r.recording;
}

int Microphone::GetPosition() {
    Recorder& r = R();
    std::lock_guard lock(r.m);
    return r.position;
}

int Microphone::Frequency() {
    Recorder& r = R();
    std::lock_guard lock(r.m);
    return r.frequency;
}

int Microphone::Samples() {
    Recorder& r = R();
    std::lock_guard lock(r.m);
    return static_cast<int>(r.ring.size());
}

// Fails on an empty ring or when more than one ring's worth is asked for, leaving out as it was.
// It doesn't check whether the samples were already recorded: unwritten ones read as 0.
bool Microphone::GetData(std::vector<float>& out, int offset) {
    Recorder& r = R();
    std::lock_guard lock(r.m);
    const int n = static_cast<int>(r.ring.size());
    if (n == 0 || out.size() > static_cast<size_t>(n)) return false;
    // Brings negative offsets into range as well: with n = 16000, -100 becomes 15900.
    int i = ((offset % n) + n) % n;
    for (auto& s : out) {
        s = r.ring[static_cast<size_t>(i)];
        if (++i >= n) i = 0;
    }
    return true;
}

// Also drops the input file setting, so the next Start may open a device again. A device that is
// already open keeps recording.
void Microphone::SetHeadlessInput(SoundClipPtr clip) {
    Recorder& r = R();
    std::lock_guard lock(r.m);
    r.input = std::move(clip);
    r.inputPos = 0;
    r.fileInput = false;
}

bool Microphone::SetInputFile(const std::string& path) {
    if (path.empty()) {
        SetHeadlessInput(nullptr);
        return true;
    }
    // Loaded before taking the lock, so decoding a long file doesn't hold up the capture callback.
    auto clip = SoundClip::Load(path, 44100, 1);
    if (!clip) return false;
    Recorder& r = R();
    std::lock_guard lock(r.m);
    r.input = std::move(clip);
    r.inputPos = 0;
    r.fileInput = true;
    return true;
}

bool Microphone::HasInputFile() {
    Recorder& r = R();
    std::lock_guard lock(r.m);
    return r.fileInput;
}

void Microphone::SetAvailable(bool available) {
    Recorder& r = R();
    std::lock_guard lock(r.m);
    r.available = available;
}

bool Microphone::HasInput() {
    Recorder& r = R();
    {
        std::lock_guard lock(r.m);
        if (!r.available) return false;
        if (r.fileInput || MediaSystem::Headless()) return true;
        // -1 means not counted yet; 0 is a valid, remembered answer.
        if (r.devices >= 0) return r.devices > 0;
    }
    // Counted once: opening the sound system is not for every frame.
    const int n = static_cast<int>(Devices().size());
    std::lock_guard lock(r.m);
    r.devices = n;
    return n > 0;
}

bool Microphone::SetHeadlessInputFile(const std::string& path) {
    auto clip = SoundClip::Load(path, 44100, 1);
    SetHeadlessInput(clip);
    return clip != nullptr;
}

}  // namespace lv
