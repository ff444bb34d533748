#pragma once
// Frames on the simulated clock that never run ahead of a datagram already on its way to
// the main thread: before each frame, wait (in real time, bounded) while the network
// worker still holds one.
#include <chrono>
#include <functional>
#include <thread>

#include "platform/engine/Engine.h"
#include "platform/engine/Time.h"
#include "platform/net/UdpSocket.h"

namespace lv::test {

inline void NetFrame() {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (UdpSocket::Busy() && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::microseconds(50));
    Engine::Frame();
}

// Frames until `done` holds or `seconds` of app time have passed; true when it held.
inline bool NetRunUntil(const std::function<bool()>& done, double seconds) {
    const double end = Time::Now() + seconds;
    while (!done()) {
        if (Time::Now() >= end) return false;
        NetFrame();
    }
    return true;
}

inline void NetRunFor(double seconds) {
    NetRunUntil([] { return false; }, seconds);
}

}  // namespace lv::test
