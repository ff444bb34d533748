#pragma once
// A line between two world points whose colour runs from `startColor` to `endColor` (the
// hand-held pointer's laser).
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace lv {

class LineRenderer : public Component {
public:
    Vec3 start{}, end{};
    float width = 0.005f;
    Color startColor = Color::White();
    Color endColor = Color::White();
};

}  // namespace lv
