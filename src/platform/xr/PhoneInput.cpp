#include "platform/xr/PhoneInput.h"

#include <algorithm>

#include "platform/ui/Canvas.h"

namespace lv {

Touch PhoneInput::GetTouch(int index) {
    if (index < 0 || index >= TouchCount()) return {};
    return _touches[static_cast<size_t>(index)];
}

Quat PhoneInput::GyroAttitude() {
    // The inverse of the conversion the app applies to an attitude (turn 180° about the
    // device's z, then (90, 180, 0) about the world axes), so that the app ends up looking
    // where the drag has turned.
    const Quat look = Quat::Euler(_pitch, _yaw, 0);
    const Quat toWorld = Quat::Euler(90, 180, 0);
    return (toWorld.Inverse() * look * Quat::AngleAxis(-180, Vec3::Forward())).Normalized();
}

void PhoneInput::SetEmulatedLook(float yawDeg, float pitchDeg) {
    _yaw = yawDeg;
    _pitch = std::clamp(pitchDeg, -89.f, 89.f);
}

Vec2 PhoneInput::ScreenSize() { return Canvas::ScreenSize(); }

ScreenOrientation PhoneInput::Orientation() {
    const Vec2 s = ScreenSize();
    return s.y >= s.x ? ScreenOrientation::Portrait : ScreenOrientation::LandscapeLeft;
}

void PhoneInput::Update(Vec2 mouse, Vec2 delta, bool left, bool right, bool mousePresent) {
    // One finger: down with the left button, lifted with it (reported once as ended).
    const bool had = !_touches.empty() && _touches[0].phase != TouchPhase::Ended &&
                     _touches[0].phase != TouchPhase::Canceled;
    if (left && mousePresent) {
        Touch t;
        t.position = mouse;
        t.deltaPosition = had ? delta : Vec2{};
        t.phase = !had ? TouchPhase::Began
                       : (delta == Vec2{} ? TouchPhase::Stationary : TouchPhase::Moved);
        _touches.assign(1, t);
    } else if (had) {
        Touch t = _touches[0];
        t.deltaPosition = delta;
        t.position = mouse;
        t.phase = mousePresent ? TouchPhase::Ended : TouchPhase::Canceled;
        _touches.assign(1, t);
    } else {
        _touches.clear();
    }
    // Drag up looks up (a negative pitch), drag right turns right.
    if (right && mousePresent && _gyroEnabled)
        SetEmulatedLook(_yaw + delta.x * kDegreesPerPixel, _pitch - delta.y * kDegreesPerPixel);
}

void PhoneInput::Reset() {
    _touches.clear();
    _gyroEnabled = false;
    _yaw = _pitch = 0;
    _requested = ScreenOrientation::Portrait;
    MuteSwitchDetector::Reset();
}

}  // namespace lv
