/*
 * Emulates head tracking by adding mouse drags to a stored yaw and pitch and posing the eye and
 * hand anchors from them in Update. The drag comes from XrDevice::MouseDelta, so Awake makes sure
 * the device's per-frame update is installed.
 */
#include "platform/xr/XrCameraRig.h"

#include <algorithm>

#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/xr/Input.h"
#include "platform/xr/XrDevice.h"

namespace lv {

void XrCameraRig::Awake() { XrDevice::EnsureInstalled(); }

void XrCameraRig::SetHead(float yawDeg, float pitchDeg) {
    _yaw = yawDeg;
    _pitch = std::clamp(pitchDeg, -89.f, 89.f);
}

Camera* XrCameraRig::EyeCamera() const {
    Object* eye = centerEyeAnchor.Get();
    return eye ? eye->GetComponent<Camera>() : nullptr;
}

void XrCameraRig::Track() {
    if (XrDevice::WasRecentered()) _yaw = 0;
    if (Input::GetMouseButton(1) && Input::MousePresent()) {
        const Vec2 d = XrDevice::MouseDelta();
        // At 0.25 degrees per pixel, 40 pixels right add 10 to the yaw and 40 pixels up take 10
        // off the pitch, which looks up.
        SetHead(_yaw + d.x * degreesPerPixel, _pitch - d.y * degreesPerPixel);
    }
    Object* eye = centerEyeAnchor.Get();
    if (!eye) return;
    // The eye must turn first: the hands' direction and up vector are read from it below.
    eye->localRotation = Quat::Euler(_pitch, _yaw, 0);

    // Hands: at the eye, through the mouse (straight ahead without a mouse).
    const Vec3 origin = eye->Position();
    Vec3 dir = eye->Forward();
    if (Camera* cam = EyeCamera(); cam && Input::MousePresent())
        dir = cam->ScreenPointToRay(Input::MousePosition(), Canvas::ScreenSize()).direction;
    const Quat aim = Quat::LookRotation(dir, eye->Up());
    for (Object* hand : {leftHandAnchor.Get(), rightHandAnchor.Get()}) {
        if (!hand) continue;
        hand->SetPosition(origin);
        hand->SetRotation(aim);
    }
}

}  // namespace lv
