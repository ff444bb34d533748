#pragma once
// What one headless frame costs, in ms: the main thread's CPU time (what the frame goals are
// about; on a shared machine other programs may take the core in the middle of a frame) and
// its wall time, both less the headless clock's wait for the workers (which a device never
// makes: there the workers race the real clock).
#include <time.h>

#include <algorithm>
#include <chrono>

#include "platform/engine/BusyGate.h"
#include "platform/engine/Engine.h"

namespace lv::bench {

struct FrameCost {
    double cpu = 0, wall = 0;
};

inline double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

inline FrameCost TimedFrame() {
    const double waited = BusyGate::WaitedSeconds(), waitedCpu = BusyGate::WaitedCpuSeconds();
    const double cpu0 = ThreadCpuMs();
    const auto t0 = std::chrono::steady_clock::now();
    Engine::Frame();
    const double wall = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    const double cpu = ThreadCpuMs() - cpu0 - (BusyGate::WaitedCpuSeconds() - waitedCpu) * 1000.0;
    return {std::max(0.0, cpu), std::max(0.0, wall - (BusyGate::WaitedSeconds() - waited) * 1000.0)};
}

}  // namespace lv::bench
