#pragma once
// MediaPlayer over FFmpeg. The media itself is a MediaSession (demuxer, packet queues,
// video and audio pipelines on their own threads); the player keeps the main-thread state
// machine (opening, playing, seeking, the end, looping), the clock chosen when the media
// opens, the picture shown and the events. Closing stops and joins every thread; no
// callback runs after it.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/media/MediaClock.h"
#include "platform/media/MediaPlayer.h"

namespace lv {

class AudioSource;
class MediaSession;

class FfmpegPlayer final : public MediaPlayer {
public:
    FfmpegPlayer();
    ~FfmpegPlayer() override;

    bool OpenMedia(MediaPathType type, const std::string& path, bool autoPlay = true) override;
    void CloseMedia() override;
    void Play() override;
    void Pause() override;
    void Stop() override;
    void Rewind() override;
    void Seek(double timeMs) override;
    void SeekFast(double timeMs) override;

    double CurrentTimeMs() const override;
    double DurationMs() const override { return _opened ? _duration * 1000.0 : 0.0; }
    float BufferingProgress() const override;
    bool IsOpened() const override { return _opened; }
    bool IsPlaying() const override { return _playing; }
    bool IsPaused() const override { return _opened && !_playing; }
    bool IsFinished() const override { return _finished; }
    bool IsSeeking() const override { return _seeking; }
    bool HasVideo() const override { return _hasVideo; }
    bool HasAudio() const override { return _hasAudio; }
    int VideoWidth() const override { return _width; }
    int VideoHeight() const override { return _height; }
    MediaStats Stats() const override;
    MediaClockKind ClockKind() const override { return _clock ? _clock->Kind() : MediaClockKind::Auto; }

    void MediaUpdate(float deltaTime) override;
    bool Busy() const override;
    void WaitForWork(double seconds) const override;

private:
    enum class SeekKind { Precise, Fast, Silent };
    enum class Awaited { Nothing, Open, Picture, Sound };  // what the next frame waits for
    Awaited Awaiting() const;
    void OnOpened();
    void StartSeek(double seconds, SeekKind kind);
    void FinishSeek(double landedAt);
    void StartPlaying();
    void FollowLoops();
    void CheckEnd();
    void Present();
    void UpdateAudible();
    bool Simulated() const { return _clock && _clock->Kind() == MediaClockKind::Simulated; }
    void Raise(MediaEvent e, int code = 0);
    void FlushEvents();
    void ResetState();

    std::unique_ptr<MediaSession> _session;
    std::unique_ptr<MediaClock> _clock;
    AudioSource* _mixing = nullptr;  // the session's sound, while registered with the mixer
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
    std::vector<std::pair<MediaEvent, int>> _pending;
    uint64_t _generation = 0;  // bumped by every open and close
    int _serial = 0;           // bumped by every seek

    bool _opened = false, _failed = false, _playing = false, _finished = false;
    bool _seeking = false, _seekSilent = false, _seekFast = false;
    bool _hasVideo = false, _hasAudio = false, _network = false;
    bool _frameShown = false, _firstFrameRaised = false;
    int _width = 0, _height = 0;
    double _duration = 0;       // seconds, 0 when unknown
    double _frameDuration = 1.0 / 30.0;
    double _loopBase = 0;       // timeline time of the current round's start
    double _seekTarget = 0, _seekDelayLeft = 0;
    float _lastDelta = 0;
    MediaStats _stats;
};

}  // namespace lv
