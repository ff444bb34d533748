/*
 * Turns touchpad movement into pitch and yaw for the object that carries the screens, and shows
 * the theatre window only in its own mode. Update gathers the angles outside free look; SetMode
 * clears them on the return to free look.
 */
#include "playback/ViewScroll.h"

#include <algorithm>

#include "platform/engine/Object.h"
#include "platform/engine/Singleton.h"
#include "platform/engine/Time.h"
#include "platform/xr/XrDevice.h"

namespace lv {

void ViewScroll::Awake() {
    if (!Singleton(this, Instance)) return;
    if (auto* window = _vrWindow.Get()) window->SetActive(_mode == ViewMode::MovieTheaterScreen);
}

void ViewScroll::OnDestroy() { SingletonDestroy(this, Instance); }

void ViewScroll::SetMode(ViewMode mode) {
    if (mode == _mode) return;
    _mode = mode;
    if (auto* window = _vrWindow.Get()) window->SetActive(mode == ViewMode::MovieTheaterScreen);
    if (mode == ViewMode::FreeLook) {
        _pitch = 0;
        _yaw = 0;
        UpdateRotation();
    }
}

void ViewScroll::UpdateRotation() {
    Object* target = _audioVisualPlayer.Get();
    if (!target) return;
    // Pitch about the world's horizontal axis, then yaw about the object's own vertical one.
    target->localRotation = Quat::AngleAxis(_pitch, Vec3::Right()) * Quat::AngleAxis(_yaw, Vec3::Up());
}

void ViewScroll::Update() {
    if (_mode == ViewMode::FreeLook) return;
    // Scaling by frame time makes the speed independent of the frame rate: full deflection over
    // 0.02 s gives 50 * 0.02 = 1 degree. Pitch stops at 60 either way, yaw is unbounded.
    const Vec2 pad = XrDevice::TouchpadAxis() * (Time::DeltaTime() * ScrollSpeed);
    _pitch = std::clamp(_pitch + pad.y, -MaxPitch, MaxPitch);
    _yaw -= pad.x;
    UpdateRotation();
}

}  // namespace lv
