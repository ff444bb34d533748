/*
 * Gives the shared adjuster its rectangle and applies margins first, then size. Zero values fall
 * back to the captured initial ones, so applying the same set twice gives the same result.
 */
#include "menus/ResponsiveRectTransform.h"

#include "platform/engine/Object.h"
#include "platform/ui/RectTransform.h"

namespace lv {

RectTransform* ResponsiveRectTransform::Target() const {
    return target ? target.Get() : GetObject()->GetComponent<RectTransform>();
}

RectInitial ResponsiveRectTransform::Capture(const RectTransform& r) const {
    // Anchors stretched over the whole parent count as full screen; there the size follows from
    // the margins and must not be restored after them.
    return {r.OffsetMin(), r.OffsetMax(), r.SizeDelta(), r.AnchorMin() == Vec2{0, 0} && r.AnchorMax() == Vec2{1, 1}};
}

void ResponsiveRectTransform::Apply(RectTransform& r, const RectParameters& s) {
    const RectInitial& o = originalParameters;
    auto orInitial = [](float v, float initial) { return v != 0 ? v : initial; };
    if (s.changeMargins) {
        r.SetOffsetMin({orInitial(s.leftRightMargin.x, o.offsetMin.x), orInitial(s.topBottonMargin.y, o.offsetMin.y)});
        // Right and top margins are negated because a positive margin moves those edges inwards:
        // right 20 and top 30 give (-20, -30).
        r.SetOffsetMax({s.leftRightMargin.y != 0 ? -s.leftRightMargin.y : o.offsetMax.x,
                        s.topBottonMargin.x != 0 ? -s.topBottonMargin.x : o.offsetMax.y});
        // Moving the edges changes the size: keep the initial one unless it changes below.
        if (!s.changeSize && !o.isFullScreen) r.SetSizeDelta(o.size);
    }
    if (s.changeSize) r.SetSizeDelta({orInitial(s.widthHeightSize.x, o.size.x), orInitial(s.widthHeightSize.y, o.size.y)});
}

}  // namespace lv
