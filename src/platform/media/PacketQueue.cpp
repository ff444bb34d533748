/*
 * Passes packets and markers from one thread to another in order, and owns each packet while it is
 * queued. Put hands ownership in and Get hands it out; Clear, Abort and the destructor free what
 * is left. Abort is final: nothing resets the flag.
 */
#include "platform/media/PacketQueue.h"

extern "C" {
#include <libavcodec/packet.h>
}

namespace lv {

PacketQueue::~PacketQueue() {
    std::lock_guard lock(_mutex);
    FreeAll();
}

void PacketQueue::Put(MediaPacket p) {
    {
        std::lock_guard lock(_mutex);
        if (!_aborted) {
            // Flush and End markers carry no packet, so they add to Count but not to Bytes.
            if (p.packet) _bytes += static_cast<size_t>(p.packet->size);
            _packets.push_back(p);
            _cv.notify_one();
            return;
        }
    }
    // Reached only after an abort. Nobody will take the packet any more, and freeing a null one
    // does nothing.
    av_packet_free(&p.packet);
}

bool PacketQueue::Get(MediaPacket& out) {
    {
        std::unique_lock lock(_mutex);
        _cv.wait(lock, [&] { return _aborted || !_packets.empty(); });
        if (_aborted) return false;
        out = _packets.front();
        _packets.pop_front();
        if (out.packet) _bytes -= std::min(_bytes, static_cast<size_t>(out.packet->size));
    }
    // Called with the lock released, so the callback may ask for Bytes or Count without
    // deadlocking.
    if (_onTaken) _onTaken();
    return true;
}

void PacketQueue::Clear() {
    std::lock_guard lock(_mutex);
    FreeAll();
}

void PacketQueue::Abort() {
    std::lock_guard lock(_mutex);
    _aborted = true;
    FreeAll();
    _cv.notify_all();
}

size_t PacketQueue::Bytes() const {
    std::lock_guard lock(_mutex);
    return _bytes;
}

size_t PacketQueue::Count() const {
    std::lock_guard lock(_mutex);
    return _packets.size();
}

void PacketQueue::FreeAll() {
    for (auto& p : _packets) av_packet_free(&p.packet);
    _packets.clear();
    _bytes = 0;
}

}  // namespace lv
