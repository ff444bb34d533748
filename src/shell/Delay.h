#pragma once
// Delayed actions: routines started on the calling component, so they end with it.
#include <functional>

#include "platform/engine/Component.h"

namespace lv {

// Waits `delay` seconds, then runs `action`.
RoutineId Delay(Component* mb, float delay, std::function<void()> action);
// Waits `frames` frames, then runs `action`; with 0 or less it runs at once, in this frame.
RoutineId DelayFrames(Component* mb, int frames, std::function<void()> action);

}  // namespace lv
