/*
 * Buffers decoded sound between a decoder and the mixer, and keeps the timeline position of the
 * next frame to be mixed. Push blocks while enough is queued; MixInto and DiscardBefore use sound
 * up, move the heard position and wake it. Restart sets a new serial and position, so late chunks
 * of an older serial are refused. One frame is one sample for each mixer channel.
 */
#include "platform/media/SampleQueue.h"

#include <algorithm>
#include <chrono>

#include "platform/media/AudioMixer.h"

namespace lv {

namespace {
constexpr size_t kChannels = AudioMixer::Channels;
constexpr double kRate = AudioMixer::SampleRate;
}  // namespace

size_t SampleQueue::Chunk::Frames() const { return samples.size() / kChannels; }
double SampleQueue::Chunk::End() const { return pts + static_cast<double>(Frames()) / kRate; }

SampleQueue::SampleQueue(double maxSeconds) : _maxFrames(static_cast<size_t>(maxSeconds * kRate)) {}

bool SampleQueue::Push(std::vector<float> samples, double pts, int serial) {
    const size_t frames = samples.size() / kChannels;
    std::unique_lock lock(_mutex);
    // Room is checked before the chunk is added, so the last one may go over the limit: with a
    // limit of 1 s and 0.9 s queued, a 0.2 s chunk still goes in and makes 1.1 s.
    _room.wait(lock, [&] { return _aborted || serial != _serial || _queuedFrames < _maxFrames; });
    if (_aborted || serial != _serial) return false;
    if (frames == 0) return true;
    // When the sound starts later than the heard position, the position jumps over the gap: after
    // a restart at 5.0, a first chunk at 5.02 makes it 5.02. It never moves back here.
    if (_chunks.empty() && _queuedFrames == 0 && pts > _heard) _heard = pts;
    _queuedFrames += frames;
    _chunks.push_back({std::move(samples), 0, pts});
    _arrived.notify_all();
    return true;
}

void SampleQueue::MarkEnd(int serial) {
    std::lock_guard lock(_mutex);
    if (serial == _serial) _ended = true;
    _arrived.notify_all();
}

void SampleQueue::Abort() {
    std::lock_guard lock(_mutex);
    _aborted = true;
    _chunks.clear();
    _queuedFrames = 0;
    _room.notify_all();
    _arrived.notify_all();
}

void SampleQueue::Restart(int serial, double position) {
    std::lock_guard lock(_mutex);
    _serial = serial;
    _ended = false;
    _chunks.clear();
    _queuedFrames = 0;
    _heard = position;
    _room.notify_all();
}

// Takes off only the frames not mixed yet, since MixInto has already subtracted the others. The
// queue must not be empty.
void SampleQueue::PopFront() {
    const Chunk& c = _chunks.front();
    _queuedFrames -= std::min(_queuedFrames, c.Frames() - c.read);
    _chunks.pop_front();
}

void SampleQueue::DiscardBefore(double time) {
    std::lock_guard lock(_mutex);
    bool dropped = false;
    // Drops whole chunks only: one that runs from 1.00 to 1.02 stays when time is 1.01.
    while (!_chunks.empty() && _chunks.front().End() <= time) {
        _heard = _chunks.front().End();
        PopFront();
        dropped = true;
    }
    if (dropped) _room.notify_all();
}

// Adds to what out already holds, so several sources can share a buffer. Asked for 512 frames with
// chunks of 300 and 400, it uses up the first, takes 212 of the second and leaves 188 queued. When
// the queue runs dry it returns fewer and leaves the rest of out alone.
size_t SampleQueue::MixInto(float* out, size_t frames, float gain) {
    std::lock_guard lock(_mutex);
    size_t mixed = 0;
    while (mixed < frames && !_chunks.empty()) {
        Chunk& c = _chunks.front();
        const size_t n = std::min(frames - mixed, c.Frames() - c.read);
        const float* src = c.samples.data() + c.read * kChannels;
        float* dst = out + mixed * kChannels;
        for (size_t i = 0; i < n * kChannels; ++i) dst[i] += src[i] * gain;
        mixed += n;
        c.read += n;
        _queuedFrames -= std::min(_queuedFrames, n);
        _heard = c.pts + static_cast<double>(c.read) / kRate;
        if (c.read >= c.Frames()) PopFront();
    }
    if (mixed) _room.notify_all();
    return mixed;
}

SampleQueue::State SampleQueue::Snapshot() const {
    std::lock_guard lock(_mutex);
    State s;
    s.heard = _heard;
    s.queued = static_cast<double>(_queuedFrames) / kRate;
    s.full = _queuedFrames >= _maxFrames;
    s.ended = _ended;
    // Used-up chunks are removed at once, so an empty list after the end means that nothing is
    // left to play.
    s.drained = _ended && _chunks.empty();
    return s;
}

void SampleQueue::WaitForMore(double seconds) const {
    std::unique_lock lock(_mutex);
    const size_t had = _queuedFrames;
    const bool ended = _ended;
    _arrived.wait_for(lock, std::chrono::duration<double>(seconds),
                      [&] { return _aborted || _ended != ended || _queuedFrames > had; });
}

}  // namespace lv
