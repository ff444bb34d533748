/*
 * Paces frames against a running due time rather than a fixed sleep, so time spent drawing comes
 * off the wait, and works out the frame rate about once a second.
 */
#include "app/FramePacer.h"

#include <thread>

namespace lv {

void FramePacer::SetRate(double hz) {
    _hz = hz > 0 ? hz : 0;
    _period = _hz > 0 ? std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / _hz))
                      : Clock::duration{};
    _next = {};
}

FramePacer::Clock::duration FramePacer::WaitFrom(Clock::time_point now, bool sleep) {
    _secondPassed = false;
    if (_secondStart == Clock::time_point{}) _secondStart = now;
    ++_framesThisSecond;
    if (const auto elapsed = now - _secondStart; elapsed >= std::chrono::seconds(1)) {
        _fps = _framesThisSecond / std::chrono::duration<double>(elapsed).count();
        _framesThisSecond = 0;
        _secondStart = now;
        _secondPassed = true;
    }
    if (_hz <= 0) return {};
    // At 100 Hz, a frame due at 10 ms but ready at 13 waits 7 ms, until 20; ready at 25, it
    // restarts and waits until 35.
    if (_next == Clock::time_point{} || now - _next > _period) _next = now;
    _next += _period;
    const Clock::duration rest = _next - now;
    if (sleep && rest > Clock::duration::zero()) std::this_thread::sleep_until(_next);
    return rest > Clock::duration::zero() ? rest : Clock::duration::zero();
}

}  // namespace lv
