/*
 * Runs one media on a single demuxing thread: Begin starts it, Open builds the decoders and
 * pipelines there, and the same thread then goes on to deal packets. The main thread polls the
 * state and touches the pipelines only once it has left Opening. Shutdown may come at any point,
 * even during opening.
 */
#include "platform/media/MediaSession.h"

#include "platform/engine/Log.h"
#include "platform/media/FfmpegUtil.h"

namespace lv {

MediaSession::MediaSession(Options options)
    : _options(std::move(options)), _demuxer(_options.url, _videoPackets, _audioPackets) {}

MediaSession::~MediaSession() { Shutdown(); }

void MediaSession::Begin() {
    if (!_thread.joinable()) _thread = std::thread([this] { Run(); });
}

void MediaSession::Shutdown() {
    // The aborts come before the join, so that a thread busy with the input or a queue can leave;
    // joining first could wait forever.
    _demuxer.Abort();
    _videoPackets.Abort();
    _audioPackets.Abort();
    if (_thread.joinable()) _thread.join();
    // The pipelines join their own threads; the demuxer closes the input after them.
    _video.reset();
    _audio.reset();
}

void MediaSession::Run() {
    const bool ok = Open();
    // The release store pairs with the acquire in Opened() and Failed(): whoever sees the new
    // state also sees the sizes, pipelines and error written by Open, without a lock.
    _state.store(ok ? State::Ready : State::Failed, std::memory_order_release);
    if (ok) _demuxer.Run();
}

bool MediaSession::Open() {
    if (!_demuxer.Open(_error, _errorCode)) return false;
    std::string why;
    const double start = _demuxer.StartTime();
    if (AVStream* s = _demuxer.VideoStream()) {
        if (AVCodecContext* dec = ffmpeg::OpenDecoder(s, _options.decoderThreads, why)) {
            _width = dec->width;
            _height = dec->height;
            _video = std::make_unique<VideoPipeline>(dec, s, start, _videoPackets,
                                                     VideoPipeline::Options{_options.maxWidth, _options.skipLate});
        } else {
            // Without a decoder nothing would take this stream's packets, so the demuxer is told
            // to leave it out.
            _demuxer.DropVideo();
        }
    }
    if (AVStream* s = _demuxer.AudioStream()) {
        if (AVCodecContext* dec = ffmpeg::OpenDecoder(s, 1, why)) {
            _audio = std::make_unique<AudioPipeline>(dec, s, start, _audioPackets, _options.gain);
            if (!_audio->Usable()) {
                why = "the sound cannot be converted for playing";
                _audio.reset();
            }
        }
        if (!_audio) _demuxer.DropAudio();
    }
    if (!_video && !_audio) {
        // When both streams fail, the sound's reason is the one reported, as it overwrites the
        // picture's.
        _error = why.empty() ? "no picture or sound in it" : why;
        _errorCode = AVERROR_STREAM_NOT_FOUND;
        return false;
    }
    // One stream still works here, so the other's failure is only a warning.
    if (!why.empty()) Log::Warning("media: '{}': {}", _options.url, why);
    if (_video) _video->Start();
    if (_audio) _audio->Start();
    return true;
}

void MediaSession::Seek(double target, bool precise, int serial) {
    if (!Opened() || Failed()) return;
    // The pipelines take the new serial before the demuxer is asked to jump, so packets dealt
    // under it meet stages that already expect it.
    if (_video) _video->Reset(serial);
    if (_audio) _audio->Reset(serial, target);
    _demuxer.Seek(target, precise, serial);
}

}  // namespace lv
