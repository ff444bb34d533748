#pragma once
// One clock for frame time and app time: real in the desktop runtime, a fixed simulated
// step in tests and headless runs.
#include <chrono>
#include <cstdint>

namespace lv {

class Time {
public:
    // Duration of the last frame in seconds.
    static float DeltaTime() { return _delta; }
    // Seconds since the app started, at the start of this frame.
    static double Now() { return _now; }
    static float time() { return static_cast<float>(_now); }
    static uint64_t FrameCount() { return _frame; }
    // Wall-clock seconds since start (real even when simulated).
    static double RealtimeSinceStartup();
    // The date and time now: the system clock in real runs; on the simulated clock the
    // system time of the last reset plus app time, so that what is due at a time of day (a
    // timed session's end) comes due on it.
    static std::chrono::system_clock::time_point WallNow();

    static void UseSimulated(float step);
    static void UseReal();
    static bool IsSimulated() { return _simulated; }
    static float SimulatedStep() { return _step; }

    // Called by the frame loop at the start of each frame.
    static void BeginFrame();
    // Back to time zero (tests).
    static void Reset();

private:
    static inline float _delta = 0;
    static inline double _now = 0;
    static inline uint64_t _frame = 0;
    static inline bool _simulated = true;
    static inline float _step = 1.f / 72.f;
    static inline double _lastReal = -1;
};

}  // namespace lv
