#pragma once
// Auto-hiding of the phone video controls: a touch shows them at once; timeToTurnOff
// seconds later they fade out over transitionDuration and the panel is hidden.
#include <functional>

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Routine.h"
#include "platform/ui/PointerEvents.h"
#include "shell/AnimationCurve.h"

namespace lv {

class CanvasGroup;

class mobileVideoPanelAppearControl : public Component, public IPointerDownHandler {
public:
    // The control panel's fade group and how the panel is hidden at the end of the fade.
    Handle<CanvasGroup> panelGroup;
    std::function<void()> hidePanel;
    int timeToTurnOff = 3;
    float transitionDuration = 0.4f;
    AnimationCurve curve = AnimationCurve::Linear(0, 0, 1, 1);
    float originalAlpha = 1;
    // Called after a touch on the area (the video scene and the interactive loader set it).
    std::function<void()> Tapped;

    void Reshow();
    void OnPointerDown(PointerEventData& e) override;

private:
    Routine HideSequence();
    RoutineId _hiding;
};

}  // namespace lv
