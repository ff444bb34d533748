/*
 * Computes media time as the time at the last rebase plus the real time passed since. Set, Run and
 * a wait for pictures all rebase, so real time spent paused or stalled is left out.
 */
#include "platform/media/WallClock.h"

namespace lv {

WallClock::WallClock(std::function<double()> seconds) : _seconds(std::move(seconds)) { Rebase(); }

void WallClock::Rebase() {
    _base = _seconds();
    _at = _now;
}

void WallClock::Set(double seconds) {
    _now = seconds;
    Rebase();
}

void WallClock::Run(bool running) {
    _running = running;
    Rebase();
}

void WallClock::Tick(const Frame& frame) {
    if (!_running) return;
    if (frame.waitingForPictures) {
        Rebase();
        return;
    }
    // Rebased at media time 10 and real time 100, a real time of 102.5 gives 12.5.
    const double t = _at + (_seconds() - _base);
    // A real clock that steps back holds the media time instead of rewinding it.
    if (t > _now) _now = t;
}

}  // namespace lv
