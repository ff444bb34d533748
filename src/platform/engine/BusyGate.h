#pragma once
// Work on other threads (decoders, transfers) that the next frames depend on. On the
// simulated clock a frame does not begin while a source reports busy, so app time never
// runs ahead of the workers and a headless run plays out the same on a fast machine and
// on a loaded one. The real clock never waits: there the workers race time as on a device.
//
//   _busy = BusyGate::Source("image decoder", [this] { return Pending() > 0; });
//
// The wait is bounded on the wall clock: a source still busy at the limit is reported as
// stuck (an error in the log naming it) and is not waited for again until it has been
// idle once, so a stuck worker fails loudly instead of hanging the run.
#include <chrono>
#include <functional>
#include <string>

namespace lv {

class BusyGate {
public:
    using Clock = std::chrono::steady_clock;

    // A registration, removed when this goes away. Main thread only.
    class Source {
    public:
        Source() = default;
        // `busy` runs on the main thread and must be cheap. `wait`, when given, lets the
        // work move for at most the given seconds (drives a transfer, or blocks until the
        // work may be done); without it the gate sleeps a moment between looks.
        Source(std::string name, std::function<bool()> busy, std::function<void(double seconds)> wait = {});
        ~Source();
        Source(Source&& other) noexcept;
        Source& operator=(Source&& other) noexcept;
        Source(const Source&) = delete;
        Source& operator=(const Source&) = delete;
        explicit operator bool() const { return _id != 0; }

    private:
        int _id = 0;
    };

    // Waits until no source is busy, at most until `deadline`. False when one still is;
    // it is then logged as stuck (once) and skipped until it has been idle.
    static bool Wait(Clock::time_point deadline);
    // The names of the sources busy now, comma-separated ("" when none).
    static std::string BusyNames();
    // Wall-clock seconds spent waiting so far (benchmarks tell a frame's own cost from it).
    static double WaitedSeconds();
    // The waiting thread's CPU seconds spent in those waits (looking and waking up costs a
    // little; a frame's own CPU time is what is left).
    static double WaitedCpuSeconds();

    // Wall-clock seconds a single frame waits at most (default 30).
    static void SetLimit(double seconds);
    static double Limit();
};

}  // namespace lv
