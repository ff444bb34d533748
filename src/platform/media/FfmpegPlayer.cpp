#include "platform/media/FfmpegPlayer.h"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <limits>
#include <mutex>
#include <thread>

extern "C" {
#include <libswscale/swscale.h>
}

#include "platform/engine/Log.h"
#include "platform/media/AudioMixer.h"
#include "platform/media/FfmpegUtil.h"

namespace lv {

namespace {
constexpr size_t kMaxQueuedBytes = 16u << 20;
constexpr size_t kFrameQueue = 3;
constexpr size_t kRawQueue = 2;
constexpr double kAudioAhead = 0.5;     // seconds of converted sound kept ready
constexpr double kBufferTarget = 2.0;   // seconds ahead that count as fully buffered
constexpr double kLateDrop = 0.1;       // pictures this far behind the clock are skipped
constexpr int kMaxConsecutiveDrops = 15;
constexpr double kNoDrop = -std::numeric_limits<double>::infinity();

bool IsNetwork(const std::string& url) {
    const auto p = url.find("://");
    return p != std::string::npos && url.compare(0, p, "file") != 0;
}

struct Packet {
    enum Kind { Data, Flush, End } kind = Data;
    AVPacket* pkt = nullptr;
    int serial = 0;
    double dropBefore = kNoDrop;  // Flush: precise seeks drop output before this time
};

struct VFrame {
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    double pts = 0;
    int serial = 0;
};

struct RawFrame {
    AVFrame* frame = nullptr;
    double pts = 0;
    int serial = 0;
};

void FreeRaw(std::deque<RawFrame>& q) {
    for (auto& r : q) av_frame_free(&r.frame);
    q.clear();
}

struct AChunk {
    std::vector<float> samples;  // interleaved stereo at the mixer's rate
    size_t read = 0;             // frames consumed
    double pts = 0;
    int serial = 0;
    size_t Frames() const { return samples.size() / AudioMixer::Channels; }
};

void FreeQueue(std::deque<Packet>& q) {
    for (auto& p : q) av_packet_free(&p.pkt);
    q.clear();
}
}  // namespace

struct FfmpegPlayer::Session : AudioSource {
    std::string url;
    const std::atomic<float>* volume = nullptr;
    std::atomic<bool> abort{false};
    std::atomic<bool> looping{false};
    bool skipLate = true;  // fixed when the session starts

    std::mutex m;  // everything below up to the audio part
    std::condition_variable cv;
    bool openDone = false, openFailed = false;
    std::string error;
    int errorCode = 0;
    double duration = 0, start = 0, frameDur = 1.0 / 30.0;
    int width = 0, height = 0, outW = 0, outH = 0;
    AVFormatContext* fmt = nullptr;
    int vIndex = -1, aIndex = -1;
    AVCodecContext* vdec = nullptr;
    AVCodecContext* adec = nullptr;
    std::deque<Packet> vq, aq;
    size_t queuedBytes = 0;
    bool demuxEof = false, videoEof = false, audioEof = false;
    int serial = 0;
    bool seekPending = false, seekPrecise = true;
    double seekTarget = 0;
    double bufferedUntil = 0;
    std::deque<double> loopStarts;  // timeline times where the demuxer started over
    std::deque<RawFrame> raw;  // decoded, waiting for conversion
    bool converting = false;
    std::deque<VFrame> frames;
    std::vector<std::vector<uint8_t>> pool;
    double clock = 0;  // published by the main thread, for skipping late pictures
    uint64_t decoded = 0, decoderDrops = 0;

    std::mutex am;  // the converted sound
    std::condition_variable acv;
    std::deque<AChunk> chunks;
    size_t queuedFrames = 0;
    double audioClock = 0;
    int audioSerial = 0;
    bool audioActive = false;

    std::thread demuxer, videoThread, convertThread, audioThread;

    static int Interrupt(void* self) { return static_cast<Session*>(self)->abort.load() ? 1 : 0; }

    double Timeline(int64_t pts, AVRational tb) const { return pts == AV_NOPTS_VALUE ? 0 : pts * av_q2d(tb) - start; }

    // ---- demuxing ----

    void Demux() {
        if (!Open()) return;
        if (vdec) {
            videoThread = std::thread([this] { DecodeVideo(); });
            convertThread = std::thread([this] { ConvertVideo(); });
        }
        if (adec) audioThread = std::thread([this] { DecodeAudio(); });
        AVPacket* pkt = av_packet_alloc();
        int mySerial = 0;
        double loopOffset = 0, segmentEnd = 0;
        while (!abort && pkt) {
            {
                std::unique_lock lock(m);
                if (seekPending) {
                    seekPending = false;
                    const double target = seekTarget;
                    const bool precise = seekPrecise;
                    mySerial = serial;
                    lock.unlock();
                    const int64_t ts = static_cast<int64_t>((target + start) * AV_TIME_BASE);
                    avformat_seek_file(fmt, -1, std::numeric_limits<int64_t>::min(), ts, ts, 0);
                    lock.lock();
                    if (serial != mySerial) continue;  // a newer seek came meanwhile
                    loopOffset = 0;
                    segmentEnd = 0;
                    Flush(mySerial, precise ? target : kNoDrop);
                    continue;
                }
                const bool full = queuedBytes > kMaxQueuedBytes ||
                                  ((vIndex < 0 || vq.size() > 60) && (aIndex < 0 || aq.size() > 60));
                if (demuxEof || full) {
                    cv.wait_for(lock, std::chrono::milliseconds(20));
                    continue;
                }
            }
            const int err = av_read_frame(fmt, pkt);
            if (abort) break;
            if (err < 0) {
                if (err != AVERROR_EOF && !avio_feof(fmt->pb))
                    Log::Warning("media: reading '{}' failed: {}", url, ffmpeg::ErrorText(err));
                const double length = duration > 0 ? duration : segmentEnd;
                if (looping && length > 0 && err == AVERROR_EOF &&
                    av_seek_frame(fmt, -1, static_cast<int64_t>(start * AV_TIME_BASE), AVSEEK_FLAG_BACKWARD) >= 0) {
                    loopOffset += length;
                    segmentEnd = 0;
                    std::lock_guard lock(m);
                    if (serial == mySerial) loopStarts.push_back(loopOffset);
                    continue;
                }
                std::lock_guard lock(m);
                if (serial == mySerial) {
                    if (vdec) vq.push_back({Packet::End, nullptr, mySerial});
                    if (adec) aq.push_back({Packet::End, nullptr, mySerial});
                    demuxEof = true;
                }
                cv.notify_all();
                continue;
            }
            const bool video = pkt->stream_index == vIndex, audio = pkt->stream_index == aIndex;
            if (!video && !audio) {
                av_packet_unref(pkt);
                continue;
            }
            const AVRational tb = fmt->streams[pkt->stream_index]->time_base;
            const double t = Timeline(pkt->pts != AV_NOPTS_VALUE ? pkt->pts : pkt->dts, tb);
            segmentEnd = std::max(segmentEnd, t + pkt->duration * av_q2d(tb));
            if (loopOffset > 0) {
                const int64_t shift = static_cast<int64_t>(std::llround(loopOffset / av_q2d(tb)));
                if (pkt->pts != AV_NOPTS_VALUE) pkt->pts += shift;
                if (pkt->dts != AV_NOPTS_VALUE) pkt->dts += shift;
            }
            AVPacket* copy = av_packet_alloc();
            if (!copy) break;
            av_packet_move_ref(copy, pkt);
            std::lock_guard lock(m);
            if (serial != mySerial) {
                av_packet_free(&copy);
                continue;
            }
            queuedBytes += static_cast<size_t>(copy->size);
            (video ? vq : aq).push_back({Packet::Data, copy, mySerial});
            if (video || vIndex < 0) bufferedUntil = t + loopOffset;
            cv.notify_all();
        }
        av_packet_free(&pkt);
    }

    // Under m: drops queued packets and tells the decoders to start over.
    void Flush(int toSerial, double dropBefore) {
        FreeQueue(vq);
        FreeQueue(aq);
        queuedBytes = 0;
        demuxEof = false;
        loopStarts.clear();
        if (vdec) vq.push_back({Packet::Flush, nullptr, toSerial, dropBefore});
        if (adec) aq.push_back({Packet::Flush, nullptr, toSerial, dropBefore});
        cv.notify_all();
    }

    bool Open() {
        std::string why;
        int code = 0;
        fmt = avformat_alloc_context();
        if (!fmt) why = "out of memory";
        if (fmt) {
            fmt->interrupt_callback = {&Session::Interrupt, this};
            AVDictionary* opts = nullptr;
            if (IsNetwork(url)) av_dict_set(&opts, "rw_timeout", "15000000", 0);
            code = avformat_open_input(&fmt, url.c_str(), nullptr, &opts);  // frees fmt on failure
            av_dict_free(&opts);
            if (code < 0) why = ffmpeg::ErrorText(code);
            else if ((code = avformat_find_stream_info(fmt, nullptr)) < 0) why = ffmpeg::ErrorText(code);
        }
        if (why.empty()) {
            vIndex = av_find_best_stream(fmt, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
            aIndex = av_find_best_stream(fmt, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
            // Cover art in an audio file is a picture, not a video.
            if (vIndex >= 0 && (fmt->streams[vIndex]->disposition & AV_DISPOSITION_ATTACHED_PIC)) vIndex = -1;
            std::string decErr;
            if (vIndex >= 0 && !(vdec = ffmpeg::OpenDecoder(fmt->streams[vIndex], MediaSystem::VideoDecoderThreads(), decErr))) vIndex = -1;
            if (aIndex >= 0 && !(adec = ffmpeg::OpenDecoder(fmt->streams[aIndex], 1, decErr))) aIndex = -1;
            if (vIndex < 0 && aIndex < 0) {
                why = decErr.empty() ? "no picture or sound in it" : decErr;
                code = AVERROR_STREAM_NOT_FOUND;
            } else if (!decErr.empty()) {
                Log::Warning("media: '{}': {}", url, decErr);
            }
        }
        std::lock_guard lock(m);
        if (!why.empty()) {
            openFailed = true;
            error = why;
            errorCode = code < 0 ? code : AVERROR_UNKNOWN;
        } else {
            start = fmt->start_time != AV_NOPTS_VALUE ? static_cast<double>(fmt->start_time) / AV_TIME_BASE : 0;
            if (fmt->duration > 0) duration = static_cast<double>(fmt->duration) / AV_TIME_BASE;
            if (vdec) {
                width = vdec->width;
                height = vdec->height;
                const AVRational fr = av_guess_frame_rate(fmt, fmt->streams[vIndex], nullptr);
                if (fr.num > 0 && fr.den > 0) frameDur = av_q2d(av_inv_q(fr));
                outW = width;
                outH = height;
                const int maxW = MediaSystem::MaxVideoWidth();
                if (maxW > 0 && outW > maxW) {
                    outH = std::max(2, static_cast<int>(std::lround(static_cast<double>(outH) * maxW / outW)) & ~1);
                    outW = maxW & ~1;
                }
            }
            videoEof = !vdec;
            audioEof = !adec;
        }
        openDone = true;
        return why.empty();
    }

    // ---- decoding ----

    // Blocks for the next packet of a queue; false when aborted.
    bool Pop(std::deque<Packet>& q, Packet& out) {
        std::unique_lock lock(m);
        cv.wait(lock, [&] { return abort || !q.empty(); });
        if (abort) return false;
        out = q.front();
        q.pop_front();
        if (out.pkt) queuedBytes -= std::min(queuedBytes, static_cast<size_t>(out.pkt->size));
        cv.notify_all();
        return true;
    }

    // Feeds a queue's packets to its decoder until aborted; `receive` drains what it decoded.
    // A flush starts the packets of `decSerial` anew (`restart` resets the caller's state);
    // `eof` (under m) says the current media's last packet went through.
    template <class Receive, class Restart>
    void Feed(std::deque<Packet>& q, AVCodecContext* dec, int& decSerial, bool& eof, Receive& receive,
              Restart restart) {
        Packet p;
        while (Pop(q, p)) {
            if (p.kind == Packet::Flush) {
                avcodec_flush_buffers(dec);
                decSerial = p.serial;
                restart(p);
                std::lock_guard lock(m);
                if (serial == decSerial) eof = false;
                continue;
            }
            if (p.serial != decSerial) { av_packet_free(&p.pkt); continue; }
            if (p.kind == Packet::End) {
                avcodec_send_packet(dec, nullptr);
                receive();
                avcodec_flush_buffers(dec);
                std::lock_guard lock(m);
                if (serial == decSerial) eof = true;
                cv.notify_all();
                continue;
            }
            // Every frame is drained after each packet, so sending never finds the decoder full.
            avcodec_send_packet(dec, p.pkt);
            receive();
            av_packet_free(&p.pkt);
        }
    }

    void DecodeVideo() {
        AVFrame* frame = av_frame_alloc();
        int decSerial = 0, drops = 0;
        double dropBefore = kNoDrop;
        bool firstOfSerial = true;
        const AVRational tb = fmt->streams[vIndex]->time_base;
        auto receive = [&] {
            while (!abort && avcodec_receive_frame(vdec, frame) >= 0) {
                const double t = Timeline(frame->best_effort_timestamp, tb);
                double now;
                {
                    std::lock_guard lock(m);
                    now = clock;
                    if (serial != decSerial) { av_frame_unref(frame); return; }
                }
                if (t < dropBefore - 1e-4) { av_frame_unref(frame); continue; }
                if (skipLate && !firstOfSerial && t < now - kLateDrop && drops < kMaxConsecutiveDrops) {
                    ++drops;
                    std::lock_guard lock(m);
                    ++decoderDrops;
                    av_frame_unref(frame);
                    continue;
                }
                drops = 0;
                firstOfSerial = false;
                AVFrame* ready = av_frame_alloc();
                if (!ready) { av_frame_unref(frame); continue; }
                av_frame_move_ref(ready, frame);
                std::unique_lock lock(m);
                cv.wait(lock, [&] { return abort || serial != decSerial || raw.size() < kRawQueue; });
                if (abort || serial != decSerial) {
                    av_frame_free(&ready);
                    return;
                }
                raw.push_back({ready, t, decSerial});
                cv.notify_all();
            }
        };
        if (frame) {
            Feed(vq, vdec, decSerial, videoEof, receive, [&](const Packet& p) {
                dropBefore = p.dropBefore;
                firstOfSerial = true;
            });
        }
        av_frame_free(&frame);
    }

    // Converts decoded pictures to RGBA beside the decoder, so decoding never waits for it.
    void ConvertVideo() {
        SwsContext* sws = nullptr;
        for (;;) {
            RawFrame rf;
            std::vector<uint8_t> buf;
            {
                std::unique_lock lock(m);
                cv.wait(lock, [&] { return abort || !raw.empty(); });
                if (abort) break;
                rf = raw.front();
                raw.pop_front();
                cv.notify_all();
                if (rf.serial != serial) {
                    av_frame_free(&rf.frame);
                    continue;
                }
                converting = true;
                if (!pool.empty()) {
                    buf = std::move(pool.back());
                    pool.pop_back();
                }
            }
            AVFrame* f = rf.frame;
            buf.resize(static_cast<size_t>(outW) * outH * 4);
            sws = sws_getCachedContext(sws, f->width, f->height, static_cast<AVPixelFormat>(f->format), outW, outH,
                                       AV_PIX_FMT_RGBA, outW < f->width ? SWS_AREA : SWS_BILINEAR, nullptr, nullptr,
                                       nullptr);
            if (sws) {
                uint8_t* dst[4] = {buf.data(), nullptr, nullptr, nullptr};
                int stride[4] = {outW * 4, 0, 0, 0};
                sws_scale(sws, f->data, f->linesize, 0, f->height, dst, stride);
            }
            av_frame_free(&rf.frame);
            std::unique_lock lock(m);
            cv.wait(lock, [&] { return abort || serial != rf.serial || frames.size() < kFrameQueue; });
            converting = false;
            if (abort) break;
            if (!sws || serial != rf.serial) {
                pool.push_back(std::move(buf));
                cv.notify_all();
                continue;
            }
            ++decoded;
            frames.push_back({std::move(buf), outW, outH, rf.pts, rf.serial});
            cv.notify_all();
        }
        sws_freeContext(sws);
    }

    // Under m: no picture of the current media is left anywhere before the output queue.
    bool VideoIdle() const { return videoEof && raw.empty() && !converting; }

    void DecodeAudio() {
        AVFrame* frame = av_frame_alloc();
        SwrContext* swr = ffmpeg::MakeResampler(adec, AudioMixer::SampleRate, AudioMixer::Channels);
        int decSerial = 0;
        double dropBefore = kNoDrop;
        const AVRational tb = fmt->streams[aIndex]->time_base;
        const size_t maxFrames = static_cast<size_t>(kAudioAhead * AudioMixer::SampleRate);
        bool havePts = false;
        double nextPts = 0;
        auto receive = [&] {
            while (!abort && avcodec_receive_frame(adec, frame) >= 0) {
                double t = frame->best_effort_timestamp != AV_NOPTS_VALUE
                               ? Timeline(frame->best_effort_timestamp, tb)
                               : (havePts ? nextPts : 0);
                const int cap = swr_get_out_samples(swr, frame->nb_samples) + 32;
                AChunk c;
                c.samples.resize(static_cast<size_t>(cap) * AudioMixer::Channels);
                uint8_t* dst = reinterpret_cast<uint8_t*>(c.samples.data());
                const int got = swr_convert(swr, &dst, cap, const_cast<const uint8_t**>(frame->extended_data),
                                            frame->nb_samples);
                av_frame_unref(frame);
                if (got <= 0) continue;
                c.samples.resize(static_cast<size_t>(got) * AudioMixer::Channels);
                nextPts = t + static_cast<double>(got) / AudioMixer::SampleRate;
                havePts = true;
                if (nextPts <= dropBefore) continue;
                if (t < dropBefore) {
                    const size_t skip = std::min(c.Frames(), static_cast<size_t>((dropBefore - t) * AudioMixer::SampleRate));
                    c.samples.erase(c.samples.begin(), c.samples.begin() + static_cast<long>(skip * AudioMixer::Channels));
                    t += static_cast<double>(skip) / AudioMixer::SampleRate;
                }
                c.pts = t;
                c.serial = decSerial;
                std::unique_lock lock(am);
                acv.wait(lock, [&] { return abort || audioSerial != decSerial || queuedFrames < maxFrames; });
                if (abort || audioSerial != decSerial) return;
                queuedFrames += c.Frames();
                chunks.push_back(std::move(c));
            }
        };
        if (frame && swr) {
            Feed(aq, adec, decSerial, audioEof, receive, [&](const Packet& p) {
                swr_init(swr);
                dropBefore = p.dropBefore;
                havePts = false;
            });
        }
        swr_free(&swr);
        av_frame_free(&frame);
    }

    // ---- sound out (audio thread or pump, mixer lock held) ----

    void MixInto(float* out, int frames) override {
        std::lock_guard lock(am);
        if (!audioActive) return;
        const float gain = volume ? volume->load() : 1.f;
        size_t need = static_cast<size_t>(frames);
        while (need > 0 && !chunks.empty()) {
            AChunk& c = chunks.front();
            if (c.serial != audioSerial) {
                queuedFrames -= std::min(queuedFrames, c.Frames() - c.read);
                chunks.pop_front();
                continue;
            }
            const size_t n = std::min(need, c.Frames() - c.read);
            const float* src = c.samples.data() + c.read * AudioMixer::Channels;
            for (size_t i = 0; i < n * AudioMixer::Channels; ++i) out[i] += src[i] * gain;
            out += n * AudioMixer::Channels;
            need -= n;
            c.read += n;
            queuedFrames -= std::min(queuedFrames, n);
            audioClock = c.pts + static_cast<double>(c.read) / AudioMixer::SampleRate;
            if (c.read >= c.Frames()) chunks.pop_front();
        }
        acv.notify_all();
    }

    // Main thread, without a device: drops sound the clock has passed.
    void DiscardAudioBefore(double t) {
        std::lock_guard lock(am);
        while (!chunks.empty()) {
            AChunk& c = chunks.front();
            const double end = c.pts + static_cast<double>(c.Frames()) / AudioMixer::SampleRate;
            if (c.serial == audioSerial && end > t) break;
            queuedFrames -= std::min(queuedFrames, c.Frames() - c.read);
            chunks.pop_front();
        }
        acv.notify_all();
    }

    void Shutdown() {
        abort = true;
        {
            std::lock_guard lock(m);
            cv.notify_all();
        }
        {
            std::lock_guard lock(am);
            acv.notify_all();
        }
        if (demuxer.joinable()) demuxer.join();
        if (videoThread.joinable()) videoThread.join();
        if (convertThread.joinable()) convertThread.join();
        FreeRaw(raw);
        if (audioThread.joinable()) audioThread.join();
        FreeQueue(vq);
        FreeQueue(aq);
        avcodec_free_context(&vdec);
        avcodec_free_context(&adec);
        avformat_close_input(&fmt);
    }
};

// ---- the player (main thread) ----

std::unique_ptr<MediaPlayer> MediaPlayer::Create() { return std::make_unique<FfmpegPlayer>(); }

FfmpegPlayer::FfmpegPlayer() : _busy("media player", [this] { return WorkersBehind(); }) { ffmpeg::Init(); }

// Headless runs: the next frame needs what the threads are making (the opening, then a
// picture for the clock while it runs), so the frame loop waits for it.
bool FfmpegPlayer::WorkersBehind() const {
    if (!_session || _failed || !MediaSystem::Headless()) return false;
    Session& s = *_session;
    std::lock_guard lock(s.m);
    if (!s.openDone) return true;
    if (!_opened || !s.vdec || s.VideoIdle()) return false;
    if (_frameShown && (!_playing || _seeking)) return false;
    for (const VFrame& f : s.frames)
        if (f.serial == s.serial) return false;
    return true;
}

FfmpegPlayer::~FfmpegPlayer() {
    *_alive = false;
    CloseMedia();
}

bool FfmpegPlayer::OpenMedia(MediaPathType type, const std::string& path, bool autoPlay) {
    MediaSystem::EnsurePump();
    CloseMedia();
    _pending.clear();
    ++_generation;
    _path = ResolvePath(type, path);
    _autoStart = autoPlay;
    _lastError.clear();
    if (_path.empty()) {
        _lastError = "no media path given";
        Log::Warning("media: cannot open: {}", _lastError);
        _failed = true;
        Raise(MediaEvent::Error, AVERROR(EINVAL));
        return false;
    }
    _network = IsNetwork(_path);
    _session = std::make_unique<Session>();
    _session->url = _path;
    _session->volume = &_volume;
    _session->looping = _looping.load();
    _session->skipLate = MediaSystem::SkipLatePictures();
    Session* s = _session.get();
    s->demuxer = std::thread([s] { s->Demux(); });
    return true;
}

void FfmpegPlayer::CloseMedia() {
    if (!_session) {
        ResetState();
        return;
    }
    if (_opened) Raise(MediaEvent::Closing);
    if (_hasAudio) AudioMixer::Unregister(_session.get());
    _session->Shutdown();
    _session.reset();
    ++_generation;
    ResetState();
}

void FfmpegPlayer::ResetState() {
    _opened = _failed = _playing = _finished = _seeking = _seekSilent = _seekFast = false;
    _hasVideo = _hasAudio = _audioClock = _frameShown = _firstFrameRaised = false;
    _width = _height = 0;
    _duration = _clock = _loopBase = _seekTarget = _seekDelayLeft = _wallAt = 0;
    _stats = {};
    if (_texture && !_texture->Empty()) {
        _texture->width = _texture->height = 0;
        _texture->rgba.clear();
        _texture->Touch();
    }
}

void FfmpegPlayer::Play() {
    MediaSystem::EnsurePump();
    if (!_opened) {
        _autoStart = true;  // starts once open
        return;
    }
    if (_playing) return;
    if (_finished) StartSeek(0, SeekKind::Silent);
    StartPlaying();
}

void FfmpegPlayer::StartPlaying() {
    _playing = true;
    _finished = false;
    Rebase();
    SetAudioActive();
    Raise(MediaEvent::Started);
}

void FfmpegPlayer::Pause() {
    if (!_opened) {
        _autoStart = false;
        return;
    }
    _playing = false;
    SetAudioActive();
}

void FfmpegPlayer::Stop() {
    if (!_opened) {
        _autoStart = false;
        return;
    }
    _playing = false;
    SetAudioActive();
    if (CurrentTimeMs() > 0 || _finished) StartSeek(0, SeekKind::Silent);
    _finished = false;
}

void FfmpegPlayer::Rewind() { Seek(0); }
void FfmpegPlayer::Seek(double timeMs) {
    MediaSystem::EnsurePump();
    if (_opened) StartSeek(timeMs / 1000.0, SeekKind::Precise);
}
void FfmpegPlayer::SeekFast(double timeMs) {
    MediaSystem::EnsurePump();
    if (_opened) StartSeek(timeMs / 1000.0, SeekKind::Fast);
}

void FfmpegPlayer::StartSeek(double seconds, SeekKind kind) {
    double target = std::max(0.0, std::isfinite(seconds) ? seconds : 0.0);
    if (_duration > 0) target = std::min(target, _duration);
    Session& s = *_session;
    int serial;
    {
        std::lock_guard lock(s.m);
        serial = ++s.serial;
        s.seekPending = true;
        s.seekTarget = target;
        s.seekPrecise = kind != SeekKind::Fast;
        FreeQueue(s.vq);
        FreeQueue(s.aq);
        s.queuedBytes = 0;
        FreeRaw(s.raw);
        for (auto& f : s.frames) s.pool.push_back(std::move(f.rgba));
        s.frames.clear();
        if (s.pool.size() > kFrameQueue + 1) s.pool.resize(kFrameQueue + 1);
        s.videoEof = !s.vdec;
        s.audioEof = !s.adec;
        s.demuxEof = false;
        s.bufferedUntil = target;
        s.loopStarts.clear();
        s.clock = target;
        s.cv.notify_all();
    }
    {
        std::lock_guard lock(s.am);
        s.chunks.clear();
        s.queuedFrames = 0;
        s.audioSerial = serial;
        s.audioClock = target;
        s.acv.notify_all();
    }
    _clock = target;
    _loopBase = 0;
    _finished = false;
    _frameShown = false;
    _seekTarget = target;
    _seeking = true;
    _seekSilent = kind == SeekKind::Silent;
    _seekFast = kind == SeekKind::Fast;
    _seekDelayLeft = _seekSilent ? 0 : MediaSystem::SimulatedSeekSeconds();
    SetAudioActive();
    if (!_seekSilent) Raise(MediaEvent::StartedSeeking);
}

void FfmpegPlayer::FinishSeek(double landedAt) {
    _seeking = false;
    if (_seekFast && !MediaSystem::Headless()) _clock = landedAt;
    Rebase();
    SetAudioActive();
    if (!_seekSilent) Raise(MediaEvent::FinishedSeeking);
    _seekSilent = _seekFast = false;
}

void FfmpegPlayer::Rebase() {
    _wallBase = std::chrono::steady_clock::now();
    _wallAt = _clock;
}

void FfmpegPlayer::SetAudioActive() {
    if (!_session) return;
    std::lock_guard lock(_session->am);
    _session->audioActive = _opened && _playing && !_seeking;
}

double FfmpegPlayer::CurrentTimeMs() const {
    if (!_opened) return 0;
    double t = _clock - _loopBase;
    if (_duration > 0) t = std::min(t, _duration);
    return std::max(0.0, t) * 1000.0;
}

float FfmpegPlayer::BufferingProgress() const {
    if (!_session) return 0;
    if (!_opened) return 0;
    if (!_network) return 1;
    std::lock_guard lock(_session->m);
    if (_session->demuxEof) return 1;
    return static_cast<float>(std::clamp((_session->bufferedUntil - _clock) / kBufferTarget, 0.0, 1.0));
}

MediaStats FfmpegPlayer::Stats() const {
    MediaStats st = _stats;
    if (_session) {
        std::lock_guard lock(_session->m);
        st.framesDecoded = _session->decoded;
        st.framesDropped += _session->decoderDrops;
    }
    return st;
}

void FfmpegPlayer::MediaUpdate(float dt) {
    if (!_session) {
        FlushEvents();
        return;
    }
    Session& s = *_session;
    const bool headless = MediaSystem::Headless();
    s.looping = _looping.load();
    if (!_opened) {
        if (_failed) return FlushEvents();
        bool done, failed;
        {
            std::lock_guard lock(s.m);
            done = s.openDone;
            failed = s.openFailed;
            if (done && failed) _lastError = s.error;
            if (done && !failed) {
                _duration = s.duration;
                _width = s.width;
                _height = s.height;
                _hasVideo = s.vdec != nullptr;
                _hasAudio = s.adec != nullptr;
            }
        }
        if (!done) return FlushEvents();
        if (failed) {
            _failed = true;
            Log::Warning("media: cannot open '{}': {}", _path, _lastError);
            int code;
            {
                std::lock_guard lock(s.m);
                code = s.errorCode;
            }
            Raise(MediaEvent::Error, code);
            return FlushEvents();
        }
        _opened = true;
        if (_hasAudio) AudioMixer::Register(&s);  // opens the device the first time
        _audioClock = _hasAudio && AudioMixer::HasDevice() && !headless;
        Raise(MediaEvent::MetaDataReady);
        Raise(MediaEvent::ReadyToPlay);
        if (_autoStart) StartPlaying();
    }

    bool videoEof, audioEof, demuxEof, haveFrame, haveChunk;
    double firstPts = 0;
    auto snapshot = [&] {
        std::lock_guard lock(s.m);
        videoEof = s.VideoIdle();
        audioEof = s.audioEof;
        demuxEof = s.demuxEof;
        haveFrame = !s.frames.empty() && s.frames.front().serial == s.serial;
        if (haveFrame) firstPts = s.frames.front().pts;
        std::lock_guard alock(s.am);
        haveChunk = !s.chunks.empty() && s.chunks.front().serial == s.audioSerial;
        if (!haveFrame && haveChunk) firstPts = s.chunks.front().pts;
    };
    snapshot();

    if (_seeking) {
        if (headless) {
            _seekDelayLeft -= dt;
            if (_seekDelayLeft <= 1e-9) FinishSeek(_seekTarget);
        } else {
            const bool landed = _hasVideo ? (haveFrame || videoEof) : (haveChunk || audioEof);
            if (landed) FinishSeek((haveFrame || haveChunk) ? firstPts : _seekTarget);
        }
    } else if (_playing) {
        if (headless) {
            _clock += dt;
        } else {
            const bool audioDone = audioEof && !haveChunk;
            if (_audioClock && !audioDone) {
                double a;
                {
                    std::lock_guard lock(s.am);
                    a = s.audioClock;
                }
                if (a > _clock) _clock = a;
                Rebase();
            } else if (_hasVideo && !haveFrame && !videoEof) {
                Rebase();  // waiting for pictures: hold the clock
            } else {
                _clock = _wallAt +
                         std::chrono::duration<double>(std::chrono::steady_clock::now() - _wallBase).count();
            }
        }
        {
            std::lock_guard lock(s.m);
            s.clock = _clock;
            // Headless runs count loops by the duration, in step with the simulated clock.
            while (!s.loopStarts.empty() && s.loopStarts.front() <= _clock) {
                if (!headless) _loopBase = s.loopStarts.front();
                s.loopStarts.pop_front();
            }
        }
        if (headless && _duration > 0 && _looping)
            while (_clock - _loopBase >= _duration) _loopBase += _duration;
        CheckEnd();
    }
    Present();
    if (!_audioClock) s.DiscardAudioBefore(_clock - 0.05);
    FlushEvents();
}

void FfmpegPlayer::CheckEnd() {
    Session& s = *_session;
    bool end;
    if (MediaSystem::Headless() && _duration > 0) {
        end = _clock - _loopBase >= _duration;
    } else {
        std::lock_guard lock(s.m);
        std::lock_guard alock(s.am);
        const bool videoDone = !s.vdec || (s.VideoIdle() && s.frames.empty());
        const bool audioDone = !s.adec || (s.audioEof && (s.chunks.empty() || !_audioClock));
        end = s.demuxEof && videoDone && audioDone;
    }
    if (!end) return;
    if (_looping) {
        StartSeek(0, SeekKind::Silent);  // the demuxer did not start over in time
        return;
    }
    if (_duration > 0) _clock = _loopBase + _duration;
    _playing = false;
    _finished = true;
    SetAudioActive();
    Raise(MediaEvent::FinishedPlaying);
}

void FfmpegPlayer::Present() {
    Session& s = *_session;
    VFrame chosen;
    bool got = false;
    {
        std::lock_guard lock(s.m);
        while (!s.frames.empty()) {
            VFrame& f = s.frames.front();
            if (f.serial != s.serial) {
                s.pool.push_back(std::move(f.rgba));
                s.frames.pop_front();
                continue;
            }
            // The first picture after an open or a seek shows at once, also while paused.
            if (f.pts > _clock + 1e-6 && _frameShown) break;
            if (got) {
                ++_stats.framesDropped;
                s.pool.push_back(std::move(chosen.rgba));
            }
            chosen = std::move(f);
            got = true;
            s.frames.pop_front();
            if (!_frameShown) {
                _frameShown = true;
                break;
            }
        }
        if (s.pool.size() > kFrameQueue + 1) s.pool.resize(kFrameQueue + 1);
        s.cv.notify_all();
    }
    if (!got) return;
    if (_playing && !_seeking && _clock > chosen.pts + 1.5 * s.frameDur) ++_stats.framesLate;
    ++_stats.framesPresented;
    if (!_texture) _texture = std::make_shared<lv::Texture>();
    _texture->rgba.swap(chosen.rgba);
    _texture->width = chosen.w;
    _texture->height = chosen.h;
    _texture->name = _path;
    _texture->Touch();
    {
        std::lock_guard lock(s.m);
        if (!chosen.rgba.empty()) s.pool.push_back(std::move(chosen.rgba));
    }
    if (!_firstFrameRaised) {
        _firstFrameRaised = true;
        Raise(MediaEvent::FirstFrameReady);
    }
}

void FfmpegPlayer::Raise(MediaEvent e, int code) { _pending.emplace_back(e, code); }

// Handlers may close, reopen or destroy this player; events of an earlier media are
// dropped, and nothing touches the player once it is gone.
void FfmpegPlayer::FlushEvents() {
    if (_pending.empty()) return;
    auto events = std::move(_pending);
    _pending.clear();
    const auto alive = _alive;
    const uint64_t gen = _generation;
    for (auto [e, code] : events) {
        if (!*alive) return;
        if (_generation != gen && e != MediaEvent::Closing) continue;
        Events.Invoke(this, e, code);
    }
}

}  // namespace lv
