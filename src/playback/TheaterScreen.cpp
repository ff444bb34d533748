#include "playback/TheaterScreen.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Object.h"
#include "platform/render/SceneRenderers.h"

namespace lv {

void TheaterScreen::LateUpdate() {
    SphereRenderer* source = _source.Get();
    PlaneRenderer* screen = _screen.Get();
    if (!source || !screen || screen->size.x <= 0) return;
    screen->material.texture = source->material.texture;
    // The screen's direction seen from the sphere's centre, in the sphere's own frame, where
    // the picture's centre is ahead (+z) and its top is up.
    Vec3 d = (screen->GetObject()->Position() - source->GetObject()->Position()).Normalized();
    if (d == Vec3{}) d = Vec3::Forward();
    d = source->GetObject()->Rotation().Inverse() * d;
    constexpr float kPi = 3.14159265f;
    const float u = 0.5f + std::atan2(d.x, d.z) / (2 * kPi);
    const float v = 0.5f - std::asin(std::clamp(d.y, -1.f, 1.f)) / kPi;
    // Equirectangular: the width spans 360°, the height 180°.
    const float width = std::clamp(_fieldOfView, 1.f, 360.f) / 360.f;
    const float height = std::min(1.f, _fieldOfView * screen->size.y / screen->size.x / 180.f);
    // Kept inside the picture rather than across its seam.
    screen->material.uvRect = {std::clamp(u - width / 2, 0.f, 1 - width), std::clamp(v - height / 2, 0.f, 1 - height),
                               width, height};
}

}  // namespace lv
