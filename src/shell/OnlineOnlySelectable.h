#pragma once
// A control that only works online: when its object is created, the control is made
// interactive exactly when offline mode is off. Later changes are not followed (the scene
// reload after the offline-mode pop-up applies it again).
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"

namespace lv {

class Selectable;

class OnlineOnlySelectable : public Component {
public:
    Handle<Selectable> _target;  // its own object's control when unset

protected:
    void Awake() override;
};

}  // namespace lv
