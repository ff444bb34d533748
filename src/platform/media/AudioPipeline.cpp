/*
 * Resamples decoded sound to the mixer's format, stamps it with timeline seconds and queues it.
 * Deliver fills _samples and MixInto drains it for the mixer, so the queue is where the two sides
 * meet. A flush brings the time before which sound is thrown away, which lets a precise seek start
 * at its target.
 */
#include "platform/media/AudioPipeline.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "platform/media/FfmpegUtil.h"

namespace lv {

namespace {
constexpr double kAhead = 0.5;  // seconds of converted sound kept ready
constexpr size_t kChannels = AudioMixer::Channels;
constexpr double kRate = AudioMixer::SampleRate;
}  // namespace

AudioPipeline::AudioPipeline(AVCodecContext* decoder, const AVStream* stream, double start, PacketQueue& input,
                             const std::atomic<float>* gain)
    : StreamDecoder(decoder, stream, start, input),
      _swr(ffmpeg::MakeResampler(decoder, AudioMixer::SampleRate, AudioMixer::Channels)),
      _samples(kAhead),
      _gain(gain),
      _dropBefore(-std::numeric_limits<double>::infinity()) {}

AudioPipeline::~AudioPipeline() {
    // Stop comes before the free because Deliver uses _swr; swr_free accepts a null pointer.
    Stop();
    swr_free(&_swr);
}

void AudioPipeline::Restart(const MediaPacket& flush) {
    if (_swr) swr_init(_swr);  // forgets the samples it held back
    _dropBefore = flush.dropBefore;
    // A next time counted before the seek must not be given to a frame without a timestamp.
    _havePts = false;
}

bool AudioPipeline::Deliver(AVFrame* frame) {
    if (!_swr) return false;
    double t = frame->best_effort_timestamp != AV_NOPTS_VALUE ? Timeline(frame->best_effort_timestamp)
                                                              : (_havePts ? _nextPts : 0);
    const int cap = swr_get_out_samples(_swr, frame->nb_samples) + 32;
    if (cap <= 0) return true;
    std::vector<float> samples(static_cast<size_t>(cap) * kChannels);
    uint8_t* dst = reinterpret_cast<uint8_t*>(samples.data());
    const int got = swr_convert(_swr, &dst, cap, const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples);
    if (got <= 0) return true;
    samples.resize(static_cast<size_t>(got) * kChannels);
    _nextPts = t + got / kRate;
    _havePts = true;
    if (_nextPts <= _dropBefore) return true;
    // The chunk straddles the target, so its head is cut: with _dropBefore 10 and t 9.984375, 750
    // frames (1500 floats) go and t becomes 10.
    if (t < _dropBefore) {
        const size_t skip = std::min(static_cast<size_t>(got), static_cast<size_t>((_dropBefore - t) * kRate));
        samples.erase(samples.begin(), samples.begin() + static_cast<long>(skip * kChannels));
        t += static_cast<double>(skip) / kRate;
    }
    return _samples.Push(std::move(samples), t, Serial());
}

// While not audible it takes nothing from the queue, so a pause uses up no sound.
void AudioPipeline::MixInto(float* out, int frames) {
    if (!_audible.load() || frames <= 0) return;
    _samples.MixInto(out, static_cast<size_t>(frames), _gain ? _gain->load() : 1.f);
}

}  // namespace lv
