#pragma once
// Phones: dragging the first finger moves the object in the screen's plane.
#include "platform/engine/Component.h"

namespace lv {

class MoveControl : public Component {
public:
    float speed = 3;

protected:
    void Start() override;
    void Update() override;
};

}  // namespace lv
