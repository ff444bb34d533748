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

void ContentSizeFitter::OnEnable() { Ui::RectOf(GetObject())->MarkLayoutDirty(); }

void ContentSizeFitter::ApplyLayout() {
    RectTransform* rt = Ui::RectOf(GetObject());
    // Width first: a wrapped text's height depends on it.
    for (int axis = 0; axis < 2; ++axis) {
        const Axis a = static_cast<Axis>(axis);
        if (_fit[axis] == FitMode::MinSize) rt->SetSizeWithCurrentAnchors(a, LayoutUtility::MinSize(rt, a));
        else if (_fit[axis] == FitMode::PreferredSize) rt->SetSizeWithCurrentAnchors(a, LayoutUtility::PreferredSize(rt, a));
    }
}

}  // namespace lv
