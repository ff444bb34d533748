#pragma once
// Fades a screen while a pop-up is open: opacity `dim` with input and interaction off, and
// back to opacity 1 with input on when it closes. Listens while its object is enabled.
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"

namespace lv {

class CanvasGroup;

class DimOnPopUp : public Component {
public:
    Handle<CanvasGroup> canvasGroup;  // the screen's fade group (its own object's when unset)
    float dim = 0.3f;

    void OnPanelSet(bool open);

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace lv
