#pragma once
// Decoded pictures waiting for the main thread, in presentation order, under the queue's
// own lock. A seek starts a new serial: pictures of older ones are refused or dropped.
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>

#include "platform/image/PicturePlanes.h"

namespace lv {

struct DecodedPicture {
    std::shared_ptr<const PicturePlanes> planes;
    double pts = 0;  // seconds on the media's timeline
    int serial = 0;
};

class PictureQueue {
public:
    explicit PictureQueue(size_t capacity) : _capacity(capacity) {}

    // Decoder: waits for room. False (the picture is dropped) when the queue was aborted or
    // the picture's serial is no longer the current one.
    bool Push(DecodedPicture picture);
    // Decoder: the last picture of `serial` went in.
    void MarkEnd(int serial);
    // Wakes and refuses every waiting and later Push.
    void Abort();

    // Main thread: drops every picture and takes only those of `serial` from now on.
    void Restart(int serial);
    // Main thread: the picture to show at `clock`. With `first` the front picture is due
    // whatever its time (the first after an open or a seek); otherwise the latest one at or
    // before the clock, and those before it are counted in `skipped`. False when none is due.
    bool TakeDue(double clock, bool first, DecodedPicture& out, uint64_t& skipped);

    struct State {
        bool any = false;       // a picture is queued
        double firstPts = 0;    // of the front picture
        double lastPts = 0;     // of the back picture
        bool full = false;
        bool ended = false;     // the last picture of the serial went in
    };
    State Snapshot() const;
    // Main thread: waits at most `seconds` for a picture or the end to come in.
    void WaitForMore(double seconds) const;

private:
    mutable std::mutex _mutex;
    std::condition_variable _room;
    mutable std::condition_variable _arrived;
    std::deque<DecodedPicture> _pictures;
    const size_t _capacity;
    int _serial = 0;
    bool _ended = false;
    bool _aborted = false;
};

}  // namespace lv
