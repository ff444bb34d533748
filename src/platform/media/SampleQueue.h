#pragma once
// Decoded sound at the mixer's format, waiting for the mixer (the device's thread, or the
// pump without a device), under the queue's own lock. Knows how far the sound has been
// heard, which is the audio-master clock. A seek starts a new serial like PictureQueue.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <vector>

namespace lv {

class SampleQueue {
public:
    // Holds at most `maxSeconds` of sound; Push waits for room beyond that.
    explicit SampleQueue(double maxSeconds);

    // Decoder: interleaved stereo frames starting at `pts` (seconds on the media's
    // timeline). False (dropped) when aborted or the serial is no longer the current one.
    bool Push(std::vector<float> samples, double pts, int serial);
    void MarkEnd(int serial);
    void Abort();

    // Main thread: drops every sample; the heard position becomes `position`.
    void Restart(int serial, double position);
    // Main thread, when something else than the sound leads the clock: drops what lies
    // before `time`.
    void DiscardBefore(double time);

    // Mixer: adds up to `frames` frames, times `gain`, into `out`; returns how many it had.
    size_t MixInto(float* out, size_t frames, float gain);

    struct State {
        double heard = 0;        // timeline time of the next frame to be mixed
        double queued = 0;       // seconds of sound queued
        bool full = false;
        bool ended = false;      // the last sound of the serial went in
        bool drained = false;    // ended, and all of it was mixed
    };
    State Snapshot() const;
    // Main thread: waits at most `seconds` for sound or the end to come in.
    void WaitForMore(double seconds) const;

private:
    struct Chunk {
        std::vector<float> samples;
        size_t read = 0;  // frames mixed
        double pts = 0;
        size_t Frames() const;
        double End() const;
    };
    void PopFront();  // under _mutex

    mutable std::mutex _mutex;
    std::condition_variable _room;
    mutable std::condition_variable _arrived;
    std::deque<Chunk> _chunks;
    size_t _queuedFrames = 0;
    const size_t _maxFrames;
    double _heard = 0;
    int _serial = 0;
    bool _ended = false;
    bool _aborted = false;
};

}  // namespace lv
