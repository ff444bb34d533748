/*
 * Adds each positive frame time to the clock while it is running.
 */
#include "platform/media/SimulatedClock.h"

namespace lv {

void SimulatedClock::Tick(const Frame& frame) {
    if (_running && frame.deltaTime > 0) _now += frame.deltaTime;
}

}  // namespace lv
