#include "platform/ui/RatioFitter.h"

#include <cmath>

#include "platform/engine/Object.h"
#include "platform/ui/Ui.h"

namespace lv {

void AspectRatioFitter::SetAspectMode(AspectMode m) {
    _mode = m;
    Ui::RectOf(GetObject())->MarkLayoutDirty();
}

void AspectRatioFitter::SetAspectRatio(float r) {
    // A ratio of zero, below zero or not a number would collapse or flip the rectangle.
    if (!(r > 0) || std::isinf(r)) return;
    _ratio = r;
    Ui::RectOf(GetObject())->MarkLayoutDirty();
}

void AspectRatioFitter::OnEnable() {
    UiBehaviour::OnEnable();
    Ui::RectOf(GetObject())->MarkLayoutDirty();
}

void AspectRatioFitter::ApplyLayout(Axis axis) {
    RectTransform* rt = Ui::RectOf(GetObject());
    const Vec2 size = rt->Size();
    switch (_mode) {
        case AspectMode::WidthControlsHeight:
            // Once the width is known.
            if (axis == Axis::Vertical) rt->SetSizeWithCurrentAnchors(Axis::Vertical, size.x / _ratio);
            break;
        case AspectMode::HeightControlsWidth:
            if (axis == Axis::Horizontal) rt->SetSizeWithCurrentAnchors(Axis::Horizontal, size.y * _ratio);
            break;
        case AspectMode::FitInParent:
        case AspectMode::EnvelopeParent: {
            // Both sides follow the parent alone.
            RectTransform* parent = rt->ParentRect();
            if (!parent || axis != Axis::Horizontal) break;
            const Vec2 ps = parent->Size();
            rt->SetAnchors({0, 0}, {1, 1});
            rt->SetAnchoredPosition({0, 0});
            // Too wide for the parent at full height: fit keeps the width, envelope the height.
            const bool byWidth = (ps.y * _ratio < ps.x) != (_mode == AspectMode::FitInParent);
            if (byWidth) rt->SetSizeDelta({0, ps.x / _ratio - ps.y});
            else rt->SetSizeDelta({ps.y * _ratio - ps.x, 0});
            break;
        }
        case AspectMode::None:
            break;
    }
}

}  // namespace lv
