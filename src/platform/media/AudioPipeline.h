#pragma once
// Packets → decoder → resampler → the mixer's format (48 kHz stereo float) → its sample
// queue, which the mixer drains at the player's gain while the player lets it play.
#include <atomic>

extern "C" {
struct SwrContext;
}

#include "platform/media/AudioMixer.h"
#include "platform/media/SampleQueue.h"
#include "platform/media/StreamDecoder.h"

namespace lv {

class AudioPipeline final : public StreamDecoder, public AudioSource {
public:
    // Null resampler (see Usable) when the stream's format cannot be converted.
    AudioPipeline(AVCodecContext* decoder, const AVStream* stream, double start, PacketQueue& input,
                  const std::atomic<float>* gain);
    ~AudioPipeline() override;
    bool Usable() const { return _swr != nullptr; }

    SampleQueue& Samples() { return _samples; }
    const SampleQueue& Samples() const { return _samples; }

    // Main thread: after a seek, only sound of `serial` counts and `position` is heard next.
    void Reset(int serial, double position) { _samples.Restart(serial, position); }
    // Main thread: whether the mixer takes sound from this pipeline.
    void SetAudible(bool on) { _audible.store(on); }

    void MixInto(float* out, int frames) override;

private:
    bool Deliver(AVFrame* frame) override;
    void Restart(const MediaPacket& flush) override;
    void Ended(int serial) override { _samples.MarkEnd(serial); }
    void AbortOutput() override { _samples.Abort(); }

    SwrContext* _swr = nullptr;
    SampleQueue _samples;
    const std::atomic<float>* _gain;
    std::atomic<bool> _audible{false};
    double _dropBefore;
    bool _havePts = false;
    double _nextPts = 0;
};

}  // namespace lv
