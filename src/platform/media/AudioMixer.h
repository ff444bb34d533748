#pragma once
// Sums every playing source into the SDL2 audio device (48 kHz stereo float). Without a
// device (headless, or none could be opened) the pump pulls the same amount of sound per
// frame of app time, so sources advance exactly as they would on a device.
#include <cstdint>
#include <vector>

namespace lv {

// Something that produces sound. MixInto runs on the audio thread (or in the pump) with
// the mixer's lock held: add `frames` stereo frames into `out`, scaled by your gain.
class AudioSource {
public:
    virtual ~AudioSource() = default;
    virtual void MixInto(float* out, int frames) = 0;
};

class AudioMixer {
public:
    static constexpr int SampleRate = 48000;
    static constexpr int Channels = 2;

    // A source takes part from Register until Unregister returns; after that MixInto is
    // never called again. Never call them while holding a lock MixInto takes.
    static void Register(AudioSource* source);
    static void Unregister(AudioSource* source);

    // True when sound goes to a real device (its callback drives the sources).
    static bool HasDevice();

    static void SetMasterVolume(float gain);
    static float MasterVolume();

    // Mixes `frames` stereo frames of every source into `out` (overwritten).
    static void Mix(float* out, int frames);

    // Without a device: pulls deltaTime worth of frames through Mix (the pump calls it).
    static void Pump(float deltaTime);

    // Tests: every frame the pump mixes is appended here while set (null stops it).
    static void SetCapture(std::vector<float>* capture);

    // Closes the device; sources stay registered.
    static void Shutdown();
};

}  // namespace lv
