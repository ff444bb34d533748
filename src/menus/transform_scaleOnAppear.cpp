/*
 * Remembers the element's scale and sets a fraction of it for a given progress t.
 */
#include "menus/transform_scaleOnAppear.h"

#include "platform/engine/Object.h"

namespace lv {

void transform_scaleOnAppear::Capture() {
    const Vec3 s = GetObject()->localScale;
    // A zero scale would leave the element invisible at every t.
    originalScale = s == Vec3{0, 0, 0} ? Vec3{1, 1, 1} : s;
}

void transform_scaleOnAppear::SetStart() { GetObject()->localScale = Vec3{0, 0, 0}; }

void transform_scaleOnAppear::SetAt(float t) {
    const float from = static_cast<float>(100 - scalePercentage) / 100.f;
    // With scalePercentage 40, from is 0.6: t = 0.5 gives 0.8 and t = 1 the full scale.
    const float k = from + (1 - from) * t;
    GetObject()->localScale = originalScale * k;
}

}  // namespace lv
