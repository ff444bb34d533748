#pragma once
// A point light: it lights the lit materials (Material::lit) around it, full at its
// position and fading to nothing at `range`. Unlit materials show their own colour.
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace lv {

class Light : public Component {
public:
    Color color = Color::White();
    float intensity = 1;
    float range = 10;  // metres

    // The light every lit material gets besides the lights (dark by default: a night scene
    // shows what its lights show).
    static inline Color ambient{0.08f, 0.08f, 0.1f, 1};
    static constexpr int kMaxLights = 4;  // the nearest are used

    static const std::vector<Light*>& Enabled();
    // What a lit surface at `world` receives (ambient included), as the renderer shades it.
    static Color Received(Vec3 world);

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace lv
