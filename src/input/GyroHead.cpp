/*
 * Feeds the phone's attitude to a helper object, corrects its yaw there, and eases the real object
 * toward the result. Start must create the helper first, since Update does nothing without it.
 */
#include "input/GyroHead.h"

#include "platform/xr/PhoneInput.h"
#include "platform/xr/XrDevice.h"
#include "shell/Delay.h"

namespace lv {

void GyroHead::Start() {
    XrDevice::EnsureInstalled();
    PhoneInput::SetGyroEnabled(true);
    Object* self = GetObject();
    _initialYaw = self->Rotation().EulerAngles().y;
    Object* raw = Object::Create("GyroRaw", self->Parent());
    raw->SetPosition(self->Position());
    raw->SetRotation(self->Rotation());
    _gyroRaw = raw;
    Delay(this, 1, [this] { Calibrate(); });
}

void GyroHead::OnDestroy() {
    if (Object* raw = _gyroRaw.Get()) Object::Destroy(raw);
}

void GyroHead::Update() {
    Object* raw = _gyroRaw.Get();
    if (!raw) return;
    Quat r = PhoneInput::GyroAttitude() * Quat::AngleAxis(180, Vec3::Forward());
    r = Quat::Euler(90, 180, 0) * r;
    raw->SetRotation(r);
    // Read before the correction is applied, so that Calibrate measures the gyro's own yaw and not
    // an already corrected one.
    _appliedGyroYaw = raw->Rotation().EulerAngles().y;
    raw->SetRotation(Quat::AngleAxis(-_calibrationYaw, Vec3::Up()) * raw->Rotation());
    Object* self = GetObject();
    self->SetRotation(Quat::Slerp(self->Rotation(), raw->Rotation(), smoothing));
}

void GyroHead::Calibrate() {
    // A start yaw of 30 and a gyro yaw of 100 give 70, which Update subtracts to get back to 30.
    _calibrationYaw = _appliedGyroYaw - _initialYaw;
    _savedSmoothing = smoothing;
    smoothing = 1;
    DelayFrames(this, 1, [this] { smoothing = _savedSmoothing; });
}

}  // namespace lv
