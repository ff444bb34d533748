/*
 * Restores the controls' opacity, then runs a routine that waits, fades them out and calls
 * hidePanel. Each touch stops the pending routine before starting another, so two fades never
 * compete for the same alpha.
 */
#include "menus/mobileVideoPanelAppearControl.h"

#include "platform/engine/Math.h"
#include "platform/engine/Time.h"
#include "platform/ui/CanvasGroup.h"

namespace lv {

void mobileVideoPanelAppearControl::Reshow() {
    StopRoutine(_hiding);
    _hiding = {};
    if (panelGroup) panelGroup->alpha = originalAlpha;
    // While the component is inactive the opacity is restored but no countdown starts.
    if (IsActiveAndEnabled()) _hiding = StartRoutine(HideSequence());
}

void mobileVideoPanelAppearControl::OnPointerDown(PointerEventData&) {
    Reshow();
    if (Tapped) Tapped();
}

Routine mobileVideoPanelAppearControl::HideSequence() {
    co_await Seconds(timeToTurnOff);
    const float duration = transitionDuration;
    float t = 0;
    while (true) {
        // A duration of zero gives 1 at once, which avoids the division and ends the fade in one
        // pass. With 0.4 s and t = 0.1, k is 0.25 and the linear curve leaves 75 % of
        // originalAlpha.
        const float k = duration > 0 ? Clamp01(t / duration) : 1.f;
        if (panelGroup) panelGroup->alpha = LerpF(0, originalAlpha, 1 - curve.Evaluate(k));
        if (k >= 1) break;
        co_await NextFrame();
        t += Time::DeltaTime();
    }
    if (hidePanel) hidePanel();
}

}  // namespace lv
