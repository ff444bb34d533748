#include "platform/ui/Selectable.h"

#include "platform/engine/Object.h"
#include "platform/ui/CanvasGroup.h"

namespace lv {

bool Selectable::IsInteractable() const {
    return interactable && IsActiveAndEnabled() && CanvasGroup::EffectiveInteractable(GetObject());
}

SelectionState Selectable::CurrentState() const {
    if (!IsInteractable()) return SelectionState::Disabled;
    if (_pressed) return SelectionState::Pressed;
    if (_hovered) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

Color Selectable::TintColor() const {
    switch (CurrentState()) {
        case SelectionState::Highlighted: return colors.highlighted;
        case SelectionState::Pressed: return colors.pressed;
        case SelectionState::Disabled: return colors.disabled;
        default: return colors.normal;
    }
}

void Selectable::OnPointerEnter(PointerEventData&) { _hovered = true; }
void Selectable::OnPointerExit(PointerEventData&) { _hovered = false; }
void Selectable::OnPointerDown(PointerEventData&) { _pressed = true; }
void Selectable::OnPointerUp(PointerEventData&) { _pressed = false; }

void Selectable::OnDisable() {
    UiBehaviour::OnDisable();
    _hovered = false;
    _pressed = false;
}

}  // namespace lv
