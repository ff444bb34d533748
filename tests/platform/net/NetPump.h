#pragma once
// Frames on the simulated clock, bounded in app time. The sockets report to the engine's
// busy gate, so no frame runs ahead of a datagram already on its way to the main thread.
#include <functional>

#include "platform/engine/Engine.h"
#include "platform/engine/Time.h"

namespace lv::test {

inline void NetFrame() { Engine::Frame(); }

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
