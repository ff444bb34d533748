#pragma once
// Turns its element to a fixed local rotation (degrees about x, y, z) when created.
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace lv {

class RotatedCanvas : public Component {
public:
    Vec3 rotation{};

protected:
    void Awake() override;
};

}  // namespace lv
