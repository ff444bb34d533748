#pragma once
// Reads a file or an address and deals its packets to the video and the audio queue.
// Seeks arrive from the main thread and take effect between two reads; with looping on,
// the end of the input starts it over with times that keep growing, so the pictures and
// the sound of the next round follow on without a gap.
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>

extern "C" {
struct AVFormatContext;
struct AVStream;
}

#include "platform/media/PacketQueue.h"

namespace lv {

class Demuxer {
public:
    Demuxer(std::string url, PacketQueue& video, PacketQueue& audio);
    Demuxer(const Demuxer&) = delete;
    Demuxer& operator=(const Demuxer&) = delete;
    ~Demuxer();  // Run has returned by then

    // Opens the input and picks the best picture and sound streams; blocks while an
    // address answers (Abort ends the wait). False with the reason and FFmpeg's error.
    bool Open(std::string& why, int& code);
    // After Open: the chosen streams (null when there is none) and the input's times.
    AVStream* VideoStream() const;
    AVStream* AudioStream() const;
    // The stream's decoder cannot be had: its packets are skipped.
    void DropVideo() { _video = -1; }
    void DropAudio() { _audio = -1; }
    double StartTime() const { return _start; }
    double Duration() const { return _duration; }  // 0 when unknown
    double FrameDuration() const { return _frameDuration; }
    bool Network() const { return _network; }

    // Reads until aborted (the demuxing thread).
    void Run();
    // Any thread: read from `target` (seconds) on; the packets go out under `serial`
    // behind a flush marker.
    void Seek(double target, bool precise, int serial);
    void SetLooping(bool on) { _looping.store(on); }
    // Ends a read or an open in progress and makes Run return.
    void Abort();

    struct State {
        bool ended = false;        // every packet of the input went out
        double bufferedUntil = 0;  // timeline time of the last packet read
    };
    State Snapshot() const;
    // Main thread: the first time a new round of a loop began at or before `clock`,
    // taken off the list; false when there is none.
    bool TakeLoopStart(double clock, double& at);

    static bool IsNetwork(const std::string& url);

private:
    static int Interrupt(void* self);
    bool Full() const;
    double Timeline(int64_t pts, const AVStream* stream) const;
    void StartOver();                       // under _mutex: flush markers for _serial
    void Ended(int serial);
    bool Deal(AVPacket* packet, int serial, double loopOffset, double& segmentEnd);

    const std::string _url;
    PacketQueue& _videoQueue;
    PacketQueue& _audioQueue;
    AVFormatContext* _fmt = nullptr;
    int _video = -1, _audio = -1;
    double _start = 0, _duration = 0, _frameDuration = 1.0 / 30.0;
    bool _network = false;
    std::atomic<bool> _abort{false};
    std::atomic<bool> _looping{false};

    mutable std::mutex _mutex;  // what the main thread shares with the demuxing thread
    std::condition_variable _wake;
    int _serial = 0;
    bool _seekPending = false, _seekPrecise = true;
    double _seekTarget = 0;
    bool _ended = false;
    double _bufferedUntil = 0;
    std::deque<double> _loopStarts;
};

}  // namespace lv
