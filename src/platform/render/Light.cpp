/*
 * Keeps one program-wide list of lights, which the enable and disable callbacks fill and empty,
 * and sums on the CPU what light reaches a point.
 */
#include "platform/render/Light.h"

#include <algorithm>

#include "platform/engine/Object.h"

namespace lv {

namespace {
std::vector<Light*>& Registry() {
    static std::vector<Light*> lights;
    return lights;
}
}  // namespace

const std::vector<Light*>& Light::Enabled() { return Registry(); }
void Light::OnEnable() { Registry().push_back(this); }
void Light::OnDisable() { std::erase(Registry(), this); }

Color Light::Received(Vec3 world) {
    Color sum = ambient;
    for (const Light* l : Registry()) {
        if (!l->IsAlive() || !l->IsActiveAndEnabled() || l->range <= 0) continue;
        const float d = Vec3::Distance(world, l->GetObject()->Position());
        const float f = std::clamp(1 - d / l->range, 0.f, 1.f);
        // Squared falloff: halfway to the range f is 0.5, so a quarter of the intensity arrives.
        const float a = f * f * l->intensity;
        sum = {sum.r + l->color.r * a, sum.g + l->color.g * a, sum.b + l->color.b * a, 1};
    }
    return sum;
}

}  // namespace lv
