#pragma once
// Short sounds decoded fully into memory, and sources that play them into the mixer.
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/media/AudioMixer.h"
#include "platform/media/MediaSystem.h"

namespace lv {

struct SoundClip {
    std::string name;
    int sampleRate = AudioMixer::SampleRate;
    int channels = AudioMixer::Channels;
    std::vector<float> samples;  // interleaved

    int Frames() const { return channels > 0 ? static_cast<int>(samples.size()) / channels : 0; }
    float LengthSeconds() const { return sampleRate > 0 ? static_cast<float>(Frames()) / static_cast<float>(sampleRate) : 0.f; }

    // Decodes a whole audio file, resampled to the given rate and channel count. Null
    // (and a logged reason) when it cannot be read or holds no sound.
    static std::shared_ptr<SoundClip> Load(const std::string& path, int sampleRate = AudioMixer::SampleRate,
                                           int channels = AudioMixer::Channels);
    // A clip from samples in memory.
    static std::shared_ptr<SoundClip> FromSamples(std::vector<float> samples, int sampleRate, int channels,
                                                  std::string name = {});
};

using SoundClipPtr = std::shared_ptr<SoundClip>;

// Plays one clip at a time: Play starts the clip from the top (cutting what played).
class SoundSource : public AudioSource {
public:
    SoundSource();
    ~SoundSource() override;

    void SetClip(SoundClipPtr clip);
    SoundClipPtr Clip() const;
    void Play();
    void PlayOneShot(SoundClipPtr clip) { SetClip(std::move(clip)); Play(); }
    void Stop();
    void Pause();
    bool IsPlaying() const;
    void SetVolume(float gain);
    float Volume() const;
    void SetLoop(bool loop);
    bool Loop() const;
    // Position in the clip, seconds.
    float Time() const;

    void MixInto(float* out, int frames) override;

private:
    mutable std::mutex _mutex;
    SoundClipPtr _clip;
    double _position = 0;  // source frames into the clip
    float _volume = 1;
    bool _loop = false;
    bool _playing = false;
    bool _registered = false;
};

}  // namespace lv
