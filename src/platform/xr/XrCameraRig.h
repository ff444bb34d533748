#pragma once
// The headset's camera rig as the SDK tracks it, emulated: the centre eye turns with a
// right-button mouse drag (head tracking) and the hand anchors sit at the eye, aimed through
// the mouse, so a hand-held pointer's ray goes from the camera through the mouse.
// Recentring turns the tracked head back to yaw 0.
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Object.h"

namespace lv {

class Camera;

class XrCameraRig : public Component {
public:
    Handle<Object> centerEyeAnchor;  // carries the camera
    Handle<Object> leftHandAnchor;
    Handle<Object> rightHandAnchor;
    // Degrees of head turn per pixel of right-button drag.
    float degreesPerPixel = 0.25f;

    float HeadYaw() const { return _yaw; }
    float HeadPitch() const { return _pitch; }
    void SetHead(float yawDeg, float pitchDeg);
    Camera* EyeCamera() const;

    // Poses the eye and the hands for this frame.
    void Track();

protected:
    void Awake() override;
    void Update() override { Track(); }

private:
    float _yaw = 0, _pitch = 0;
};

}  // namespace lv
