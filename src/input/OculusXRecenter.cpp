/*
 * Waits for the recentre signal after the frame's updates, then tilts the rig against the eye's
 * pitch.
 */
#include "input/OculusXRecenter.h"

#include "platform/xr/XrDevice.h"

namespace lv {

void OculusXRecenter::LateUpdate() {
    if (XrDevice::WasRecentered()) Recenter();
}

void OculusXRecenter::Recenter() {
    Object* rig = cameraRig.Get() ? cameraRig.Get() : GetObject();
    Object* eye = camera.Get();
    if (!rig || !eye) return;
    float pitch = eye->localRotation.EulerAngles().x;
    // A pitch of 350 becomes -10, so the rig gets 10.
    if (pitch > 180) pitch -= 360;
    rig->localRotation = Quat::Euler(-pitch, 0, 0);
}

}  // namespace lv
