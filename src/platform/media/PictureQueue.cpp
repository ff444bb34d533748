/*
 * Hands decoded pictures from a decoder thread to the main thread through a bounded queue. Push
 * blocks while it is full, and TakeDue makes room by removing the pictures the clock has reached.
 * Restart changes the serial, which turns away a Push still waiting with an older one. Abort ends
 * the queue for good.
 */
#include "platform/media/PictureQueue.h"

#include <chrono>

namespace lv {

bool PictureQueue::Push(DecodedPicture picture) {
    std::unique_lock lock(_mutex);
    // A changed serial ends the wait as well; otherwise a decoder holding a picture from before a
    // seek could stay blocked on a full queue.
    _room.wait(lock, [&] { return _aborted || picture.serial != _serial || _pictures.size() < _capacity; });
    if (_aborted || picture.serial != _serial) return false;
    _pictures.push_back(std::move(picture));
    _arrived.notify_all();
    return true;
}

void PictureQueue::MarkEnd(int serial) {
    std::lock_guard lock(_mutex);
    // An end from before the last Restart is ignored, so it can't finish the new serial early.
    if (serial == _serial) _ended = true;
    _arrived.notify_all();
}

void PictureQueue::Abort() {
    std::lock_guard lock(_mutex);
    _aborted = true;
    _pictures.clear();
    _room.notify_all();
    _arrived.notify_all();
}

void PictureQueue::Restart(int serial) {
    // Declared outside the locked block so that it is destroyed after the lock is released.
    std::deque<DecodedPicture> old;
    {
        std::lock_guard lock(_mutex);
        _serial = serial;
        _ended = false;
        old.swap(_pictures);
        _room.notify_all();
    }
    // The pictures' memory goes back to the decoder outside the lock.
}

// With pictures at 0.04, 0.08 and 0.12 and the clock at 0.10, it gives out 0.08, adds 1 to skipped
// and leaves 0.12 queued. skipped is added to, not reset, and out is untouched when nothing is
// due.
bool PictureQueue::TakeDue(double clock, bool first, DecodedPicture& out, uint64_t& skipped) {
    bool got = false;
    DecodedPicture stale;
    {
        std::lock_guard lock(_mutex);
        while (!_pictures.empty()) {
            DecodedPicture& front = _pictures.front();
            // The microsecond of slack keeps a rounding error from delaying a picture that is due
            // right now.
            if (!first && front.pts > clock + 1e-6) break;
            if (got) {
                ++skipped;
                stale = std::move(out);
            }
            out = std::move(front);
            _pictures.pop_front();
            got = true;
            if (first) break;
        }
        if (got) _room.notify_all();
    }
    return got;
}

PictureQueue::State PictureQueue::Snapshot() const {
    std::lock_guard lock(_mutex);
    State s;
    s.any = !_pictures.empty();
    // The times are meaningful only when any is true; on an empty queue they stay 0.
    if (s.any) {
        s.firstPts = _pictures.front().pts;
        s.lastPts = _pictures.back().pts;
    }
    s.full = _pictures.size() >= _capacity;
    s.ended = _ended;
    return s;
}

// Compares with the state on entry, so pictures already queued don't end the wait; a new one, the
// end or an abort does.
void PictureQueue::WaitForMore(double seconds) const {
    std::unique_lock lock(_mutex);
    const size_t had = _pictures.size();
    const bool ended = _ended;
    _arrived.wait_for(lock, std::chrono::duration<double>(seconds),
                      [&] { return _aborted || _ended != ended || _pictures.size() > had; });
}

}  // namespace lv
