/*
 * Runs an action after a wait in seconds or frames, through a coroutine started on the given
 * component; without a component nothing starts and a default RoutineId comes back.
 */
#include "shell/Delay.h"

namespace lv {

namespace {
Routine DelayRoutine(float delay, std::function<void()> action) {
    co_await Seconds(delay);
    if (action) action();
}

Routine DelayFramesRoutine(int frames, std::function<void()> action) {
    // With `frames` 2 it yields at counter 0 and 1, then goes on to the action.
    for (int counter = 0; counter < frames; ++counter) co_await NextFrame();
    if (action) action();
}
}  // namespace

RoutineId Delay(Component* mb, float delay, std::function<void()> action) {
    if (!mb) return {};
    return mb->StartRoutine(DelayRoutine(delay, std::move(action)));
}

RoutineId DelayFrames(Component* mb, int frames, std::function<void()> action) {
    if (!mb) return {};
    return mb->StartRoutine(DelayFramesRoutine(frames, std::move(action)));
}

}  // namespace lv
