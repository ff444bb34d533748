#pragma once
// MediaPlayer over FFmpeg. One demuxing thread, one decoding thread per stream and one
// that converts pictures to RGBA with swscale; sound is resampled with swresample into
// the mixer. Closing stops and joins them all; no callback runs after it. The clock follows the sound on a device, the wall clock without sound, and the
// app's simulated clock in headless runs.
#include <chrono>
#include <memory>
#include <vector>

#include "platform/engine/BusyGate.h"
#include "platform/media/MediaPlayer.h"

namespace lv {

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

    void MediaUpdate(float deltaTime) override;

    struct Session;  // the worker threads and what they share

private:
    enum class SeekKind { Precise, Fast, Silent };
    void StartSeek(double seconds, SeekKind kind);
    void FinishSeek(double landedAt);
    void StartPlaying();
    void Present();
    void CheckEnd();
    void Rebase();
    void SetAudioActive();
    void Raise(MediaEvent e, int code = 0);
    void FlushEvents();
    void ResetState();
    bool WorkersBehind() const;

    std::unique_ptr<Session> _session;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
    std::vector<std::pair<MediaEvent, int>> _pending;
    uint64_t _generation = 0;  // bumped by every open and close

    bool _opened = false, _failed = false, _playing = false, _finished = false;
    bool _seeking = false, _seekSilent = false, _seekFast = false;
    bool _hasVideo = false, _hasAudio = false, _network = false, _audioClock = false;
    bool _frameShown = false, _firstFrameRaised = false;
    int _width = 0, _height = 0;
    double _duration = 0;  // seconds, 0 when unknown
    double _clock = 0;     // seconds on the media's timeline (grows across loops)
    double _loopBase = 0;  // timeline time of the current loop's start
    double _seekTarget = 0, _seekDelayLeft = 0;
    std::chrono::steady_clock::time_point _wallBase{};
    double _wallAt = 0;
    MediaStats _stats;
    BusyGate::Source _busy;
};

}  // namespace lv
