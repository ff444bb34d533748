#include "experiences/BreathGuideNotch.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Object.h"
#include "platform/ui/RectTransform.h"

namespace lv {

void BreathGuideNotch::UpdatePosition(float value) {
    _value = value;
    Object* o = GetObject();
    auto* rt = o->GetComponent<RectTransform>();
    auto* parent = rt ? rt->ParentRect() : nullptr;
    if (!rt || !parent) return;
    const Vec2 size = parent->Size();
    const float r = std::min(size.x, size.y) / 2;
    // Centred in the parent, then out along the direction of the value (clockwise from the top).
    rt->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rt->SetAnchoredPosition({r * std::sin(Tau * value), r * std::cos(Tau * value)});
    o->localRotation = Quat::Euler(0, 0, -360.f * value);
}

}  // namespace lv
