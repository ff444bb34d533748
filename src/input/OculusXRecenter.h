#pragma once
// When the user recentres the view, level the rig: it takes minus the camera's pitch, so
// the user looks straight ahead again.
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Object.h"

namespace lv {

class OculusXRecenter : public Component {
public:
    Handle<Object> cameraRig;  // null: this object
    Handle<Object> camera;     // the centre eye

    void Recenter();

protected:
    void LateUpdate() override;
};

}  // namespace lv
