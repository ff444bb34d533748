#include "platform/media/FfmpegPlayer.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Log.h"
#include "platform/media/AudioMixer.h"
#include "platform/media/FfmpegUtil.h"
#include "platform/media/MediaSession.h"

namespace lv {

namespace {
constexpr double kBufferTarget = 2.0;  // seconds ahead that count as fully buffered
constexpr double kSoundKept = 0.05;    // sound kept behind a clock that is not the sound's
}  // namespace

std::unique_ptr<MediaPlayer> MediaPlayer::Create() { return std::make_unique<FfmpegPlayer>(); }

FfmpegPlayer::FfmpegPlayer() { ffmpeg::Init(); }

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
    _network = Demuxer::IsNetwork(_path);
    _session = std::make_unique<MediaSession>(MediaSession::Options{
        _path, &_volume, MediaSystem::VideoDecoderThreads(), MediaSystem::MaxVideoWidth(),
        MediaSystem::SkipLatePictures()});
    _session->Input().SetLooping(_looping.load());
    _session->Begin();
    return true;
}

void FfmpegPlayer::CloseMedia() {
    if (!_session) {
        ResetState();
        return;
    }
    if (_opened) Raise(MediaEvent::Closing);
    if (_mixing) AudioMixer::Unregister(_mixing);
    _mixing = nullptr;
    _session->Shutdown();
    _session.reset();
    _clock.reset();
    ++_generation;
    ResetState();
}

void FfmpegPlayer::ResetState() {
    _opened = _failed = _playing = _finished = _seeking = _seekSilent = _seekFast = false;
    _hasVideo = _hasAudio = _frameShown = _firstFrameRaised = false;
    _width = _height = 0;
    _duration = _loopBase = _seekTarget = _seekDelayLeft = 0;
    _frameDuration = 1.0 / 30.0;
    _stats = {};
    if (_texture && (!_texture->Empty() || _texture->planes)) {
        _texture->width = _texture->height = 0;
        _texture->rgba.clear();
        _texture->planes.reset();
        _texture->Touch();
    }
}

void FfmpegPlayer::OnOpened() {
    MediaSession& s = *_session;
    _opened = true;
    _duration = s.Duration();
    _frameDuration = s.FrameDuration();
    _width = s.Width();
    _height = s.Height();
    _hasVideo = s.Video() != nullptr;
    _hasAudio = s.Audio() != nullptr;
    if (_hasAudio) {
        _mixing = s.Audio();
        AudioMixer::Register(_mixing);  // opens the device the first time
    }
    _clock = MediaClock::Make(MediaSystem::Clock(), s.Audio() ? &s.Audio()->Samples() : nullptr,
                              MediaSystem::WallClockSource());
    Raise(MediaEvent::MetaDataReady);
    Raise(MediaEvent::ReadyToPlay);
    if (_autoStart) StartPlaying();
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
    _clock->Run(true);
    UpdateAudible();
    Raise(MediaEvent::Started);
}

void FfmpegPlayer::Pause() {
    if (!_opened) {
        _autoStart = false;
        return;
    }
    _playing = false;
    _clock->Run(false);
    UpdateAudible();
}

void FfmpegPlayer::Stop() {
    if (!_opened) {
        _autoStart = false;
        return;
    }
    Pause();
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
    _session->Seek(target, kind != SeekKind::Fast, ++_serial);
    if (VideoPipeline* v = _session->Video()) v->SetClock(target);
    _clock->Set(target);
    _loopBase = 0;
    _finished = false;
    _frameShown = false;
    _seekTarget = target;
    _seeking = true;
    _seekSilent = kind == SeekKind::Silent;
    _seekFast = kind == SeekKind::Fast;
    _seekDelayLeft = _seekSilent ? 0 : MediaSystem::SimulatedSeekSeconds();
    UpdateAudible();
    if (!_seekSilent) Raise(MediaEvent::StartedSeeking);
}

void FfmpegPlayer::FinishSeek(double landedAt) {
    _seeking = false;
    // A fast seek lands on a key frame before the target; the simulated clock keeps the
    // target, so headless runs do not depend on where the key frames are.
    if (_seekFast && !Simulated()) _clock->Set(landedAt);
    _clock->Run(_playing);
    UpdateAudible();
    if (!_seekSilent) Raise(MediaEvent::FinishedSeeking);
    _seekSilent = _seekFast = false;
}

void FfmpegPlayer::UpdateAudible() {
    if (AudioPipeline* a = _session ? _session->Audio() : nullptr) a->SetAudible(_opened && _playing && !_seeking);
}

double FfmpegPlayer::CurrentTimeMs() const {
    if (!_opened || !_clock) return 0;
    double t = _clock->Now() - _loopBase;
    if (_duration > 0) t = std::min(t, _duration);
    return std::max(0.0, t) * 1000.0;
}

float FfmpegPlayer::BufferingProgress() const {
    if (!_session || !_opened) return 0;
    if (!_network) return 1;
    const Demuxer::State in = _session->Input().Snapshot();
    if (in.ended) return 1;
    return static_cast<float>(std::clamp((in.bufferedUntil - _clock->Now()) / kBufferTarget, 0.0, 1.0));
}

MediaStats FfmpegPlayer::Stats() const {
    MediaStats st = _stats;
    if (_session && _opened) {
        if (const VideoPipeline* v = _session->Video()) {
            st.framesDecoded = v->Decoded();
            st.framesDropped += v->Skipped();
        }
    }
    return st;
}

void FfmpegPlayer::MediaUpdate(float dt) {
    if (!_session || _failed) return FlushEvents();
    _lastDelta = dt;
    _session->Input().SetLooping(_looping.load());
    if (!_opened) {
        if (!_session->Opened()) return FlushEvents();
        if (_session->Failed()) {
            _failed = true;
            _lastError = _session->Error();
            Log::Warning("media: cannot open '{}': {}", _path, _lastError);
            Raise(MediaEvent::Error, _session->ErrorCode() < 0 ? _session->ErrorCode() : AVERROR_UNKNOWN);
            return FlushEvents();
        }
        OnOpened();
    }

    VideoPipeline* video = _session->Video();
    AudioPipeline* audio = _session->Audio();
    const PictureQueue::State pictures = video ? video->Pictures().Snapshot() : PictureQueue::State{};
    const SampleQueue::State sound = audio ? audio->Samples().Snapshot() : SampleQueue::State{};
    if (_seeking) {
        if (Simulated()) {
            _seekDelayLeft -= dt;
            if (_seekDelayLeft <= 1e-9) FinishSeek(_seekTarget);
        } else if (video ? (pictures.any || pictures.ended) : (sound.queued > 0 || sound.ended)) {
            FinishSeek(video ? (pictures.any ? pictures.firstPts : _seekTarget) : sound.heard);
        }
    } else if (_playing) {
        _clock->Tick({dt, video && !pictures.any && !pictures.ended});
        if (video) video->SetClock(_clock->Now());
        FollowLoops();
        CheckEnd();
    }
    Present();
    if (audio && _clock->Kind() != MediaClockKind::AudioMaster) audio->Samples().DiscardBefore(_clock->Now() - kSoundKept);
    FlushEvents();
}

// The demuxer starts the input over at the end (times keep growing); the position shown
// starts over when the clock reaches the new round. The simulated clock counts rounds by
// the duration, in step with itself.
void FfmpegPlayer::FollowLoops() {
    double at = 0;
    while (_session->Input().TakeLoopStart(_clock->Now(), at))
        if (!Simulated()) _loopBase = at;
    if (Simulated() && _duration > 0 && _looping)
        while (_clock->Now() - _loopBase >= _duration) _loopBase += _duration;
}

void FfmpegPlayer::CheckEnd() {
    bool end;
    if (Simulated() && _duration > 0) {
        end = _clock->Now() - _loopBase >= _duration;
    } else {
        const VideoPipeline* video = _session->Video();
        const AudioPipeline* audio = _session->Audio();
        const PictureQueue::State pictures = video ? video->Pictures().Snapshot() : PictureQueue::State{};
        const SampleQueue::State sound = audio ? audio->Samples().Snapshot() : SampleQueue::State{};
        const bool videoDone = !video || (pictures.ended && !pictures.any);
        // Only a clock that follows the sound waits for the last of it to be heard.
        const bool audioDone = !audio || (sound.ended && (sound.drained || _clock->Kind() != MediaClockKind::AudioMaster));
        end = _session->Input().Snapshot().ended && videoDone && audioDone;
    }
    if (!end) return;
    if (_looping) {
        StartSeek(0, SeekKind::Silent);  // the demuxer did not start over in time
        return;
    }
    if (_duration > 0) _clock->Set(_loopBase + _duration);
    _playing = false;
    _finished = true;
    _clock->Run(false);
    UpdateAudible();
    Raise(MediaEvent::FinishedPlaying);
}

void FfmpegPlayer::Present() {
    VideoPipeline* video = _session->Video();
    if (!video) return;
    DecodedPicture picture;
    uint64_t skipped = 0;
    // The first picture after an open or a seek shows at once, also while paused.
    const bool got = video->Pictures().TakeDue(_clock->Now(), !_frameShown, picture, skipped);
    _stats.framesDropped += skipped;
    if (!got) return;
    _frameShown = true;
    if (_playing && !_seeking && _clock->Now() > picture.pts + 1.5 * _frameDuration) ++_stats.framesLate;
    ++_stats.framesPresented;
    _texture->rgba.clear();
    _texture->width = picture.planes->width;
    _texture->height = picture.planes->height;
    _texture->planes = std::move(picture.planes);
    _texture->name = _path;
    _texture->Touch();
    if (!_firstFrameRaised) {
        _firstFrameRaised = true;
        Raise(MediaEvent::FirstFrameReady);
    }
}

// Busy while the next frame needs something the threads have not made yet: the open, the
// first picture after an open or a seek, or (playing) the picture or the sound due by
// the next frame's time. A full queue is never waited for: the decoder can do no more.
// Only the state of the threads counts here: the frame that takes their work in must run.
FfmpegPlayer::Awaited FfmpegPlayer::Awaiting() const {
    if (!_session || _failed) return Awaited::Nothing;
    if (!_opened) return _session->Opened() ? Awaited::Nothing : Awaited::Open;
    const VideoPipeline* video = _session->Video();
    const AudioPipeline* audio = _session->Audio();
    const double next = _clock->Now() + _lastDelta;
    if (video) {
        const PictureQueue::State p = video->Pictures().Snapshot();
        if (!p.ended && !p.any && !_frameShown) return Awaited::Picture;
        if (_playing && !_seeking && !p.ended && !p.full && (!p.any || p.lastPts < next)) return Awaited::Picture;
    }
    if (audio && _playing && !_seeking) {
        const SampleQueue::State s = audio->Samples().Snapshot();
        if (!s.ended && !s.full && s.queued < _lastDelta) return Awaited::Sound;  // what the next frame's mix takes
    }
    return Awaited::Nothing;
}

bool FfmpegPlayer::Busy() const { return Awaiting() != Awaited::Nothing; }

// Wakes as soon as what is awaited comes in, so a headless frame follows the decoder closely.
void FfmpegPlayer::WaitForWork(double seconds) const {
    switch (Awaiting()) {
        case Awaited::Picture: return _session->Video()->Pictures().WaitForMore(seconds);
        case Awaited::Sound: return _session->Audio()->Samples().WaitForMore(seconds);
        case Awaited::Open: return MediaClient::WaitForWork(seconds);
        case Awaited::Nothing: return;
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
