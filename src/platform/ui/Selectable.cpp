/*
 * Turns hover and press events, together with the interactable checks, into one state and a tint
 * colour for it. The state is not stored but worked out on demand by CurrentState, so TintColor
 * notices a change only when it is called and then updates the blend fields, which are mutable for
 * that reason. The pointer handlers go through SetPointerFlag, which calls TintColor around the
 * change to fix the moment the blend starts.
 */
#include "platform/ui/Selectable.h"

#include "platform/engine/Object.h"
#include "platform/engine/Time.h"
#include "platform/ui/CanvasGroup.h"

namespace lv {

bool Selectable::IsInteractable() const {
    return interactable && IsActiveAndEnabled() && CanvasGroup::EffectiveInteractable(GetObject());
}

SelectionState Selectable::CurrentState() const {
    if (!IsInteractable()) return SelectionState::Disabled;
    // Press wins over hover. Leaving the control does not clear `_pressed`, so it stays Pressed
    // until the pointer goes up or the control is disabled.
    if (_pressed) return SelectionState::Pressed;
    if (_hovered) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

namespace {
Color StateColor(const ColorBlock& colors, SelectionState state) {
    switch (state) {
        case SelectionState::Highlighted: return colors.highlighted;
        case SelectionState::Pressed: return colors.pressed;
        case SelectionState::Disabled: return colors.disabled;
        default: return colors.normal;
    }
}
}  // namespace

Color Selectable::TintColor() const {
    const SelectionState state = CurrentState();
    const Color target = StateColor(colors, state);
    if (fadeDuration <= 0) return target;
    const double now = Time::Now();
    // The state is read when drawn: a change found now starts a blend from what was shown.
    if (!_fadeSeen || state == SelectionState::Disabled || _fadeTo == SelectionState::Disabled) {
        _fadeSeen = true;
        _fadeFrom = target;
        _fadeTo = state;
        // Backdating the start makes the fraction below come out as 1, so the colour shows at
        // once.
        _fadeStart = now - fadeDuration;
    } else if (state != _fadeTo) {
        const float shown = Clamp01(static_cast<float>((now - _fadeStart) / fadeDuration));
        // With a fade of 0.2 s interrupted after 0.05 s, `shown` is 0.25: the new blend starts a
        // quarter of the way along the old one, without a jump.
        _fadeFrom = Color::Lerp(_fadeFrom, StateColor(colors, _fadeTo), shown);
        _fadeTo = state;
        _fadeStart = now;
    }
    const float t = Clamp01(static_cast<float>((now - _fadeStart) / fadeDuration));
    return Color::Lerp(_fadeFrom, target, t);
}

void Selectable::SetPointerFlag(bool& flag, bool value) {
    // The blend starts now, from the colour shown until now (not when a picture is next drawn:
    // headless runs draw only when asked).
    TintColor();
    flag = value;
    TintColor();
}

void Selectable::OnPointerEnter(PointerEventData&) { SetPointerFlag(_hovered, true); }
void Selectable::OnPointerExit(PointerEventData&) { SetPointerFlag(_hovered, false); }
void Selectable::OnPointerDown(PointerEventData&) { SetPointerFlag(_pressed, true); }
void Selectable::OnPointerUp(PointerEventData&) { SetPointerFlag(_pressed, false); }

void Selectable::OnDisable() {
    UiBehaviour::OnDisable();
    // Cleared here so that a control enabled again does not come back looking hovered or pressed.
    _hovered = false;
    _pressed = false;
}

}  // namespace lv
