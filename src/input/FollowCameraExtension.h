#pragma once
// Helpers that keep a panel in front of the user's eyes.
//   auto follow = FollowCamera(panel, 2, 1);   // follows the view at 2 m, re-centres beyond 1 m
//   follow(false);                             // stop following (true: again)
//   LookAtCamera(panel);                       // only keep facing away from the camera
// The camera is the main camera when the helper is set up.
#include <functional>

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"

namespace lv {

class Camera;
class Object;

// Keeps its object turned away from the camera (a world-space panel faces the viewer when
// its forward points away from the eye), after each frame's updates.
class Look : public Component {
public:
    Handle<Camera> camera;
    void Turn();

protected:
    Camera* ViewCamera();
    void LateUpdate() override;
};

// Look, and when the object is further than the threshold from the point `distance` ahead of
// the camera, a 3-second eased movement toward that point (one more each frame it is still
// too far; they run together).
class Follow : public Look {
public:
    float distance = 2;
    float sqrThreshold = 1;
    static constexpr float kMoveSeconds = 3;

protected:
    void LateUpdate() override;
};

// Adds a Follow to `obj`; the answer switches it on (true) or off (false).
std::function<void(bool)> FollowCamera(Object* obj, float distance, float threshold);
// Adds a Look to `obj`.
Look* LookAtCamera(Object* obj);

}  // namespace lv
