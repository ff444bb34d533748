#pragma once
// An on/off switch. A click flips it; in a group, turning one on turns the others off.
#include "platform/engine/Event.h"
#include "platform/engine/Handle.h"
#include "platform/ui/Selectable.h"

namespace lv {

class ToggleGroup;

class Toggle : public Selectable, public IPointerClickHandler {
public:
    Listeners<bool> onValueChanged;
    // Shown (enabled) while on: the check mark.
    Handle<Graphic> graphic;
    // Objects shown (active) while on and while off: a switch's knob at either end, a tab's
    // marks.
    Handle<Object> onObject, offObject;

    bool IsOn() const { return _isOn; }
    void SetIsOn(bool value) { Set(value, true); }
    void SetIsOnWithoutNotify(bool value) { Set(value, false); }

    ToggleGroup* Group() const { return _group.Get(); }
    // Joins `group` (leaving the previous one); a toggle that is on turns the others off.
    void SetGroup(ToggleGroup* group);

    void OnPointerClick(PointerEventData& e) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void Set(bool value, bool notify);
    void ShowGraphic();
    bool _isOn = false;
    Handle<ToggleGroup> _group;
};

}  // namespace lv
