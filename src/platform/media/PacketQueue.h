#pragma once
// Compressed packets on their way from the demuxer to one decoder. The demuxer and that
// decoder meet only here, under the queue's own lock.
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <limits>
#include <mutex>

extern "C" {
struct AVPacket;
}

namespace lv {

struct MediaPacket {
    enum class Kind : uint8_t {
        Data,   // a packet to decode
        Flush,  // the demuxer moved (seek): forget what the decoder holds, start `serial`
        End,    // the input ended: drain the decoder
    };
    Kind kind = Kind::Data;
    AVPacket* packet = nullptr;  // Data only; belongs to whoever holds the MediaPacket
    int serial = 0;              // the seek it belongs to: older ones are thrown away
    // Flush of a frame-accurate seek: decoded output before this time is dropped.
    double dropBefore = -std::numeric_limits<double>::infinity();
};

class PacketQueue {
public:
    PacketQueue() = default;
    PacketQueue(const PacketQueue&) = delete;
    PacketQueue& operator=(const PacketQueue&) = delete;
    ~PacketQueue();

    // Never blocks (the demuxer bounds itself by Bytes and Count). Takes the packet; after
    // Abort it is freed at once.
    void Put(MediaPacket p);
    // Waits for the next packet; false once aborted. The caller owns the packet it gets.
    bool Get(MediaPacket& out);
    // Frees every queued packet and marker.
    void Clear();
    // Wakes and refuses every waiting and later Get.
    void Abort();

    size_t Bytes() const;
    size_t Count() const;

    // Called after every Get, outside the lock (the demuxer waits for room with it). Set
    // it before the threads start.
    void SetOnTaken(std::function<void()> fn) { _onTaken = std::move(fn); }

private:
    void FreeAll();  // under _mutex

    mutable std::mutex _mutex;
    std::condition_variable _cv;
    std::deque<MediaPacket> _packets;
    size_t _bytes = 0;
    bool _aborted = false;
    std::function<void()> _onTaken;
};

}  // namespace lv
