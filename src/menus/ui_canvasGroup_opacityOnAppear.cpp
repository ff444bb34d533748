/*
 * Scales opacity by a factor t against the value read in Capture, which therefore has to run
 * before SetStart or SetAt.
 */
#include "menus/ui_canvasGroup_opacityOnAppear.h"

#include "platform/engine/Object.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"

namespace lv {

void ui_canvasGroup_opacityOnAppear::Capture() {
    _group = GetObject()->GetComponent<CanvasGroup>();
    if (CanvasGroup* g = _group.Get()) {
        originalAlpha = g->alpha;
        return;
    }
    _graphic = GetObject()->GetComponent<Graphic>();
    if (Graphic* g = _graphic.Get()) {
        originalColor = g->color;
        originalAlpha = g->color.a;
    }
}

void ui_canvasGroup_opacityOnAppear::SetStart() { SetAt(0); }

void ui_canvasGroup_opacityOnAppear::SetAt(float t) {
    // Multiplies the captured alpha, not the current one, so repeated calls do not compound: a
    // captured 0.8 at t 0.5 gives 0.4.
    if (CanvasGroup* g = _group.Get()) g->alpha = originalAlpha * t;
    else if (Graphic* g = _graphic.Get()) g->color = Color{originalColor.r, originalColor.g, originalColor.b, originalAlpha * t};
}

}  // namespace lv
