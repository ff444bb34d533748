#pragma once
// On the phone video controls themselves: while a finger rests on one, the panel stays
// awake; it hides the usual time after release.
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/ui/PointerEvents.h"

namespace lv {

class mobileVideoPanelAppearControl;

class MobilePanelReset : public Component, public IPointerDownHandler, public IPointerUpHandler {
public:
    Handle<mobileVideoPanelAppearControl> panelControl;
    bool held = false;

    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;

protected:
    void Update() override;
    void OnDisable() override { held = false; }
};

}  // namespace lv
