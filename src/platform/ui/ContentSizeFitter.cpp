/*
 * Resizes the object's own rectangle, one axis per call, to the minimum or preferred size its
 * content reports. Changing a mode or enabling the component only marks the layout dirty; the size
 * is written in ApplyLayout.
 */
#include "platform/ui/ContentSizeFitter.h"

#include "platform/engine/Object.h"
#include "platform/ui/Ui.h"

namespace lv {

void ContentSizeFitter::SetHorizontalFit(FitMode m) {
    _fit[0] = m;
    Ui::RectOf(GetObject())->MarkLayoutDirty();
}

void ContentSizeFitter::SetVerticalFit(FitMode m) {
    _fit[1] = m;
    Ui::RectOf(GetObject())->MarkLayoutDirty();
}

void ContentSizeFitter::OnEnable() {
    UiBehaviour::OnEnable();
    Ui::RectOf(GetObject())->MarkLayoutDirty();
}

void ContentSizeFitter::ApplyLayout(Axis axis) {
    RectTransform* rt = Ui::RectOf(GetObject());
    const FitMode fit = _fit[static_cast<int>(axis)];
    // Unconstrained matches neither test and leaves the axis alone.
    if (fit == FitMode::MinSize) rt->SetSizeWithCurrentAnchors(axis, LayoutUtility::MinSize(rt, axis));
    else if (fit == FitMode::PreferredSize) rt->SetSizeWithCurrentAnchors(axis, LayoutUtility::PreferredSize(rt, axis));
}

}  // namespace lv
