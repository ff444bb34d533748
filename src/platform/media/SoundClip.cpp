/*
 * Decodes sound files into memory as interleaved float samples and plays such clips into the
 * mixer. Load runs a whole file through demuxer, decoder and resampler before it returns. A
 * SoundSource registers with the mixer on its first Play; from then on MixInto adds its clip to
 * the output and moves the position. The source's mutex guards clip, position and settings against
 * changes during mixing.
 */
#include "platform/media/SoundClip.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Log.h"
#include "platform/media/FfmpegUtil.h"

namespace lv {

namespace {
// Appends the resampled output of one decoded frame (or the resampler's tail when frame
// is null).
void AppendResampled(SwrContext* swr, const AVFrame* frame, int rate, int channels, int inRate,
                     std::vector<float>& out) {
    const int inSamples = frame ? frame->nb_samples : 0;
    // Room for what the resampler still holds plus the new input, rounded up, with 32 spare. 1024
    // samples from 44100 to 48000 Hz with no delay need 1115, so cap is 1147. The resize after the
    // conversion trims it to what really came out.
    const int cap = static_cast<int>(av_rescale_rnd(swr_get_delay(swr, inRate) + inSamples, rate, inRate, AV_ROUND_UP)) + 32;
    const size_t start = out.size();
    out.resize(start + static_cast<size_t>(cap) * channels);
    // There is one output plane, so the resampler has to deliver interleaved float.
    uint8_t* dst = reinterpret_cast<uint8_t*>(out.data() + start);
    const int got = swr_convert(swr, &dst, cap, frame ? const_cast<const uint8_t**>(frame->extended_data) : nullptr,
                                inSamples);
    // A failed conversion returns a negative number and then adds nothing.
    out.resize(start + static_cast<size_t>(std::max(got, 0)) * channels);
}
}  // namespace

std::shared_ptr<SoundClip> SoundClip::Load(const std::string& path, int sampleRate, int channels) {
    if (path.empty() || sampleRate <= 0 || channels <= 0 || channels > 8) {
        Log::Warning("sound clip: cannot load '{}': bad arguments", path);
        return nullptr;
    }
    ffmpeg::Init();
    AVFormatContext* fmt = nullptr;
    int err = avformat_open_input(&fmt, path.c_str(), nullptr, nullptr);
    // FFmpeg frees the context itself when opening fails, so there is nothing to clean up yet.
    if (err < 0) {
        Log::Warning("sound clip: cannot open '{}': {}", path, ffmpeg::ErrorText(err));
        return nullptr;
    }
    std::shared_ptr<SoundClip> clip;
    AVCodecContext* dec = nullptr;
    SwrContext* swr = nullptr;
    AVPacket* pkt = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    std::string error;
    int index = -1;
    // The first step that fails sets error and skips the rest, leaving later pointers null. The
    // clean-up at the end is shared by success and failure, as the free functions accept null.
    if ((err = avformat_find_stream_info(fmt, nullptr)) < 0) error = ffmpeg::ErrorText(err);
    else if ((index = av_find_best_stream(fmt, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0)) < 0) error = "no sound in it";
    else if (!(dec = ffmpeg::OpenDecoder(fmt->streams[index], 1, error))) {
    } else if (!(swr = ffmpeg::MakeResampler(dec, sampleRate, channels))) error = "cannot convert its sound";
    if (error.empty() && pkt && frame) {
        auto out = std::make_shared<SoundClip>();
        out->name = path;
        out->sampleRate = sampleRate;
        out->channels = channels;
        // Empties the decoder after every packet, so it has room for the next one.
        auto drain = [&] {
            while (avcodec_receive_frame(dec, frame) >= 0) {
                AppendResampled(swr, frame, sampleRate, channels, dec->sample_rate, out->samples);
                av_frame_unref(frame);
            }
        };
        while (av_read_frame(fmt, pkt) >= 0) {
            // A packet the decoder refuses is skipped, and the rest of the file still loads.
            if (pkt->stream_index == index && avcodec_send_packet(dec, pkt) >= 0) drain();
            av_packet_unref(pkt);
        }
        // A null packet tells the decoder that the input is over, so it gives out the frames it
        // held back. The resampler's tail comes after them, or the end of the sound would be cut
        // off or out of order.
        avcodec_send_packet(dec, nullptr);
        drain();
        AppendResampled(swr, nullptr, sampleRate, channels, dec->sample_rate, out->samples);
        if (out->samples.empty()) error = "no sound decoded";
        else clip = out;
    }
    if (!error.empty()) Log::Warning("sound clip: cannot load '{}': {}", path, error);
    av_frame_free(&frame);
    av_packet_free(&pkt);
    swr_free(&swr);
    avcodec_free_context(&dec);
    avformat_close_input(&fmt);
    return clip;
}

std::shared_ptr<SoundClip> SoundClip::FromSamples(std::vector<float> samples, int sampleRate, int channels,
                                                  std::string name) {
    auto clip = std::make_shared<SoundClip>();
    clip->name = std::move(name);
    // At least 1, as Time divides by the rate and the line that trims the samples divides by the
    // channel count.
    clip->sampleRate = std::max(1, sampleRate);
    clip->channels = std::max(1, channels);
    clip->samples = std::move(samples);
    // Cuts off an incomplete last frame: 7 samples in 2 channels become 6.
    clip->samples.resize(clip->samples.size() - clip->samples.size() % static_cast<size_t>(clip->channels));
    return clip;
}

// ---- SoundSource ----

SoundSource::SoundSource() = default;

SoundSource::~SoundSource() {
    // Only a source that was played has been registered. Leaving the mixer comes before the
    // members are destroyed.
    if (_registered) AudioMixer::Unregister(this);
}

// A new clip never starts by itself: the source is stopped and rewound until Play.
void SoundSource::SetClip(SoundClipPtr clip) {
    std::lock_guard lock(_mutex);
    _clip = std::move(clip);
    _position = 0;
    _playing = false;
}

SoundClipPtr SoundSource::Clip() const {
    std::lock_guard lock(_mutex);
    return _clip;
}

void SoundSource::Play() {
    MediaSystem::EnsurePump();
    // Done before taking _mutex, so the mixer is never called with it held. _registered has no
    // lock of its own, so Play belongs on one thread.
    if (!_registered) {
        AudioMixer::Register(this);
        _registered = true;
    }
    std::lock_guard lock(_mutex);
    // Starts from the beginning, after a Pause too. Without a clip, or with an empty one, the
    // source stays stopped.
    _position = 0;
    _playing = _clip && _clip->Frames() > 0;
}

void SoundSource::Stop() {
    std::lock_guard lock(_mutex);
    _playing = false;
    _position = 0;
}

void SoundSource::Pause() {
    std::lock_guard lock(_mutex);
    // Keeps the position, so Time goes on reporting where the sound stopped.
    _playing = false;
}

bool SoundSource::IsPlaying() const {
    std::lock_guard lock(_mutex);
    return _playing;
}

void SoundSource::SetVolume(float gain) {
    std::lock_guard lock(_mutex);
    // The gain is used as given, without clamping; at 0 the clip is silent but still advances.
    _volume = gain;
}

float SoundSource::Volume() const {
    std::lock_guard lock(_mutex);
    return _volume;
}

void SoundSource::SetLoop(bool loop) {
    std::lock_guard lock(_mutex);
    _loop = loop;
}

bool SoundSource::Loop() const {
    std::lock_guard lock(_mutex);
    return _loop;
}

float SoundSource::Time() const {
    std::lock_guard lock(_mutex);
    // The position counts clip frames, not output frames: 22050 in a 44100 Hz clip is 0.5 s.
    return _clip ? static_cast<float>(_position / _clip->sampleRate) : 0.f;
}

void SoundSource::MixInto(float* out, int frames) {
    std::lock_guard lock(_mutex);
    if (!_playing || !_clip) return;
    const SoundClip& c = *_clip;
    const int total = c.Frames();
    // Clip frames per output frame. A clip at half the mixer's rate has a step of 0.5, so each of
    // its frames is used twice; nothing is interpolated.
    const double step = static_cast<double>(c.sampleRate) / AudioMixer::SampleRate;
    for (int i = 0; i < frames; ++i) {
        // Checked before each read, so the index below stays inside the clip. A clip that ends
        // exactly with the block still counts as playing until the next call.
        if (_position >= total) {
            if (!_loop || total == 0) {
                _playing = false;
                _position = 0;
                return;
            }
            // Keeps the fraction, so a loop doesn't lose time: position 100.5 in a clip of 100
            // frames becomes 0.5.
            _position = std::fmod(_position, static_cast<double>(total));
        }
        const size_t f = static_cast<size_t>(_position);
        const float* src = c.samples.data() + f * static_cast<size_t>(c.channels);
        const float left = src[0];
        // Mono goes to both sides; channels after the second are ignored.
        const float right = c.channels > 1 ? src[1] : src[0];
        out[2 * i] += left * _volume;
        out[2 * i + 1] += right * _volume;
        _position += step;
    }
}

}  // namespace lv
