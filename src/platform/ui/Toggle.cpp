/*
 * Holds an on/off value and keeps its graphics and its group in step with it. Clicks and the
 * public setters meet in Set, which applies the group's rules before showing the result and
 * telling listeners. Membership follows the enabled state: a disabled toggle leaves the group's
 * list but remembers the group, and joins again in OnEnable.
 */
#include "platform/ui/Toggle.h"

#include "platform/engine/Object.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/ToggleGroup.h"

namespace lv {

void Toggle::SetGroup(ToggleGroup* group) {
    if (ToggleGroup* old = _group.Get(); old && old != group) old->UnregisterToggle(this);
    _group = group;
    if (group && IsActiveAndEnabled()) {
        // Registering comes first: the other toggles may only go off if the group can find this
        // one on.
        group->RegisterToggle(this);
        if (_isOn && group->IsActiveAndEnabled()) group->NotifyToggleOn(this);
    }
}

void Toggle::OnEnable() {
    Selectable::OnEnable();
    if (ToggleGroup* g = _group.Get()) {
        g->RegisterToggle(this);
        if (_isOn && g->IsActiveAndEnabled()) g->NotifyToggleOn(this);
    }
    ShowGraphic();
}

void Toggle::OnDisable() {
    Selectable::OnDisable();
    if (ToggleGroup* g = _group.Get()) g->UnregisterToggle(this);
}

void Toggle::Set(bool value, bool notify) {
    if (_isOn == value) {
        // The same value still refreshes the graphics, which may have been assigned since the last
        // change.
        ShowGraphic();
        return;
    }
    // Stored before the group is asked, because AnyTogglesOn reads it: when turning on, it lets
    // the previous toggle go off; when turning off, only the others count.
    _isOn = value;
    ToggleGroup* g = _group.Get();
    if (g && g->IsActiveAndEnabled() && IsActiveAndEnabled()) {
        if (_isOn) {
            g->NotifyToggleOn(this, notify);
        } else if (!g->allowSwitchOff && !g->AnyTogglesOn()) {
            // The last one on stays on; nothing changed, so nobody is told.
            _isOn = true;
            return;
        }
    }
    ShowGraphic();
    if (notify) onValueChanged.Invoke(_isOn);
}

void Toggle::ShowGraphic() {
    if (Graphic* g = graphic.Get()) g->SetEnabled(_isOn);
    if (Object* o = onObject.Get(); o && o->ActiveSelf() != _isOn) o->SetActive(_isOn);
    if (Object* o = offObject.Get(); o && o->ActiveSelf() == _isOn) o->SetActive(!_isOn);
}

void Toggle::OnPointerClick(PointerEventData&) {
    if (IsInteractable()) SetIsOn(!_isOn);
}

}  // namespace lv
