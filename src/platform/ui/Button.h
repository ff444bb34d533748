#pragma once
// A push button: its click listeners run when a click lands on it while it is interactable.
#include "platform/engine/Event.h"
#include "platform/ui/Selectable.h"

namespace lv {

class Button : public Selectable, public IPointerClickHandler {
public:
    Listeners<> onClick;
    void OnPointerClick(PointerEventData& e) override;
};

}  // namespace lv
