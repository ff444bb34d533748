#pragma once
// Radio behaviour for the toggles that join it: at most one is on, and unless switching off
// is allowed, one stays on. The toggles are kept in the order they joined.
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"

namespace lv {

class Toggle;

class ToggleGroup : public Component {
public:
    bool allowSwitchOff = false;

    // The members in join order (enabled toggles; a disabled toggle leaves and joins again
    // at the end when enabled, as a real switch group does).
    std::vector<Toggle*> Toggles() const;
    // Turns every member but `toggle` off.
    void NotifyToggleOn(Toggle* toggle, bool sendCallback = true);
    bool AnyTogglesOn() const;
    std::vector<Toggle*> ActiveToggles() const;
    Toggle* GetFirstActiveToggle() const;
    void SetAllTogglesOff(bool sendCallback = true);
    // Without switch-off: turns the first member on when none is; keeps only the first on.
    void EnsureValidState();

    void RegisterToggle(Toggle* toggle);
    void UnregisterToggle(Toggle* toggle);

protected:
    void Start() override { EnsureValidState(); }
    void OnEnable() override;

private:
    std::vector<Handle<Toggle>> _toggles;
};

}  // namespace lv
