/*
 * Accumulates mouse movement into pitch and yaw and rebuilds the local rotation from them, with
 * roll at zero.
 */
#include "input/HeadEmulator.h"

#include "platform/engine/Object.h"
#include "platform/xr/XrDevice.h"

namespace lv {

void HeadEmulator::Start() {
    XrDevice::EnsureInstalled();
    const Vec3 e = GetObject()->localRotation.EulerAngles();
    // Pitch becomes signed: 350 is kept as -10, so it continues smoothly through level.
    _pitch = e.x > 180 ? e.x - 360 : e.x;
    _yaw = e.y;
}

void HeadEmulator::Update() {
    if (!XrDevice::IsDevelopment() || !XrDevice::LeftAlt()) return;
    const Vec2 axis = XrDevice::MouseAxis();
    _pitch -= axis.y * speed;
    _yaw += axis.x * speed;
    GetObject()->localRotation = Quat::Euler(_pitch, _yaw, 0);
}

}  // namespace lv
