/*
 * Drives one pointer of the event system by hand: each step builds a PointerState and gives it to
 * EventSystem::SetPointer under the same id. Press comes first, as it stores the start state that
 * MoveToward interpolates from, and Release sends the last state again, no longer pressed.
 */
#include "platform/ui/PointerGesture.h"

#include "platform/ui/Ui.h"

namespace lv {

bool PointerGesture::Press(Object* at) {
    PointerState s;
    if (!Ui::AimAt(at, s)) return false;
    s.isTouch = !s.isRay;
    s.pressed = true;
    _from = _now = s;
    EventSystem::SetPointer(_id, s);
    return true;
}

bool PointerGesture::Aim(Object* target, PointerState& out) { return Ui::AimAt(target, out); }

bool PointerGesture::MoveToward(Object* target, float t) {
    PointerState to;
    return Ui::AimAt(target, to) && MoveToward(to, t);
}

bool PointerGesture::MoveToward(const PointerState& to, float t) {
    if (to.isRay != _from.isRay) return false;
    PointerState s = _from;
    s.position = _from.position + (to.position - _from.position) * t;
    s.origin = _from.origin + (to.origin - _from.origin) * t;
    const Vec3 dir = _from.direction + (to.direction - _from.direction) * t;
    // Opposite directions cancel out at t = 0.5, and a zero vector can't be normalized: the start
    // direction stays.
    if (!(dir == Vec3{})) s.direction = dir.Normalized();
    MoveTo(s);
    return true;
}

void PointerGesture::MoveTo(const PointerState& state) {
    _now = state;
    _now.pressed = true;
    _now.isTouch = _from.isTouch;
    EventSystem::SetPointer(_id, _now);
}

void PointerGesture::Release() {
    _now.pressed = false;
    EventSystem::SetPointer(_id, _now);
}

}  // namespace lv
