#pragma once
// Raycasters a canvas carries: the standard one (screen points and the event camera's rays)
// and the headset SDK's (tracked pointer rays). The camera rig enables the one of its
// device kind and sets the event camera. The event system itself raycasts every canvas.
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"

namespace lv {

class Camera;

class GraphicRaycaster : public Component {
public:
    Handle<Camera> eventCamera;
};

class XrRaycaster : public Component {
public:
    Handle<Camera> eventCamera;
};

}  // namespace lv
