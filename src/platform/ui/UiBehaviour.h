#pragma once
// Base of the UI components that the drawing, raycast and layout walks look for (graphics,
// fade groups, masks, canvases, layout elements and controllers). While enabled they are
// listed on their object's RectTransform, so the walks find them without searching every
// component of every object.
#include "platform/engine/Component.h"

namespace lv {

class UiBehaviour : public Component {
protected:
    // Derived classes that override these must call them.
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace lv
