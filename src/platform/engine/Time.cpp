#include "platform/engine/Time.h"

#include <algorithm>
#include <chrono>

namespace lv {

namespace {
const auto g_start = std::chrono::steady_clock::now();
// Where app time 0 sits on the system clock in simulated runs.
std::chrono::system_clock::time_point g_epoch = std::chrono::system_clock::now();
}  // namespace

std::chrono::system_clock::time_point Time::WallNow() {
    if (!_simulated) return std::chrono::system_clock::now();
    return g_epoch + std::chrono::duration_cast<std::chrono::system_clock::duration>(std::chrono::duration<double>(_now));
}

double Time::RealtimeSinceStartup() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - g_start).count();
}

void Time::UseSimulated(float step) {
    _simulated = true;
    _step = step;
}

void Time::UseReal() {
    _simulated = false;
    _lastReal = -1;
}

void Time::BeginFrame() {
    ++_frame;
    if (_simulated) {
        _delta = _step;
    } else {
        double now = RealtimeSinceStartup();
        // A stall (a debugger, a slow load) must not make animations jump by seconds.
        _delta = _lastReal < 0 ? _step : static_cast<float>(std::min(now - _lastReal, 1.0 / 3.0));
        _lastReal = now;
    }
    _now += _delta;
}

void Time::Reset() {
    g_epoch = std::chrono::system_clock::now();
    _delta = 0;
    _now = 0;
    _frame = 0;
    _lastReal = -1;
}

}  // namespace lv
