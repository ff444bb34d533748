/*
 * Gives the shared adjuster its canvas: finds it on the same object, captures two scaling values
 * and writes back those whose change flag is set. A cleared flag leaves the canvas's value alone.
 */
#include "menus/ResponsiveCanvasScaler.h"

#include "platform/engine/Object.h"
#include "platform/ui/Canvas.h"

namespace lv {

Canvas* ResponsiveCanvasScaler::Target() const { return GetObject()->GetComponent<Canvas>(); }

CanvasScalerInitial ResponsiveCanvasScaler::Capture(const Canvas& c) const {
    return {c.ReferenceResolution(), c.MatchWidthOrHeight()};
}

void ResponsiveCanvasScaler::Apply(Canvas& c, const CanvasScalerParameters& s) {
    if (s.changeResolutionReferences) c.SetReferenceResolution(s.referenceResolution);
    if (s.changeMatch) c.SetMatchWidthOrHeight(s.match);
}

}  // namespace lv
