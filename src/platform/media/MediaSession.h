#pragma once
// One opened media as a set of data flows: the demuxer deals packets into a queue per
// stream, and a video and an audio pipeline decode them into pictures and sound. Opening
// runs on the demuxing thread, so it never holds up the main thread. Everything the main
// thread asks goes through here; Shutdown stops and joins every thread, after which no
// part of the session runs again.
#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "platform/media/AudioPipeline.h"
#include "platform/media/Demuxer.h"
#include "platform/media/PacketQueue.h"
#include "platform/media/VideoPipeline.h"

namespace lv {

class MediaSession {
public:
    struct Options {
        std::string url;
        const std::atomic<float>* gain = nullptr;  // the player's, read by the mixer
        int decoderThreads = 1;
        int maxWidth = 0;
        bool skipLate = true;
    };
    explicit MediaSession(Options options);
    MediaSession(const MediaSession&) = delete;
    MediaSession& operator=(const MediaSession&) = delete;
    ~MediaSession();

    // Starts opening on the demuxing thread.
    void Begin();
    void Shutdown();

    // Opening finished (well or not); what follows is valid only once it is true.
    bool Opened() const { return _state.load(std::memory_order_acquire) != State::Opening; }
    bool Failed() const { return _state.load(std::memory_order_acquire) == State::Failed; }
    const std::string& Error() const { return _error; }
    int ErrorCode() const { return _errorCode; }

    // After a successful open.
    Demuxer& Input() { return _demuxer; }
    VideoPipeline* Video() { return _video.get(); }
    AudioPipeline* Audio() { return _audio.get(); }
    int Width() const { return _width; }    // decoded size
    int Height() const { return _height; }
    double Duration() const { return _demuxer.Duration(); }
    double FrameDuration() const { return _demuxer.FrameDuration(); }

    // Every stage starts over at `target` (seconds) under `serial`.
    void Seek(double target, bool precise, int serial);

private:
    enum class State { Opening, Ready, Failed };
    void Run();
    bool Open();

    const Options _options;
    PacketQueue _videoPackets, _audioPackets;
    Demuxer _demuxer;
    std::unique_ptr<VideoPipeline> _video;
    std::unique_ptr<AudioPipeline> _audio;
    int _width = 0, _height = 0;
    std::string _error;
    int _errorCode = 0;
    std::atomic<State> _state{State::Opening};
    std::thread _thread;
};

}  // namespace lv
