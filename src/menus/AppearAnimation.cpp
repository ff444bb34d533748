/*
 * Each show restarts the element from its start state and runs Animate as a coroutine, which feeds
 * SetAt once a frame. SetRunning keeps the shared count right however a run ends: finished, hidden
 * or destroyed.
 */
#include "menus/AppearAnimation.h"

#include "platform/engine/Object.h"
#include "platform/engine/Time.h"

namespace lv {

float AppearAnimation::Delay() const {
    return isAlist ? timeBetweenObjects * static_cast<float>(GetObject()->SiblingIndex()) : 0.f;
}

void AppearAnimation::OnEnable() {
    if (_running) StopRoutine(_running);
    _running = {};
    if (!_captured) {
        Capture();
        _captured = true;
    }
    SetStart();
    SetRunning(true);
    _running = StartRoutine(Animate());
}

void AppearAnimation::OnDisable() {
    // Routines end with their host's object; the handle is stale from here on.
    _running = {};
    SetRunning(false);
}

void AppearAnimation::OnDestroy() { SetRunning(false); }

void AppearAnimation::SetRunning(bool running) {
    // A repeated call changes nothing, so OnDisable followed by OnDestroy lowers s_running once.
    if (running == _counted) return;
    _counted = running;
    s_running += running ? 1 : -1;
}

Routine AppearAnimation::Animate() {
    if (const float delay = Delay(); delay > 0) co_await Seconds(delay);
    const double start = Time::Now();
    for (;;) {
        // A duration of zero or less gives t = 1 at once, which avoids the division and jumps to
        // the end.
        const float t = transitionDuration > 0 ? static_cast<float>((Time::Now() - start) / transitionDuration) : 1.f;
        if (t >= 1) break;
        SetAt(curve.Evaluate(t));
        co_await NextFrame();
    }
    SetAt(curve.Evaluate(1));
    _running = {};
    SetRunning(false);
}

}  // namespace lv
