/*
 * Records tab switches in two statics and reopens the recorded tab when the menu starts.
 */
#include "menus/TabController.h"

#include "input/OculusGoController.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/ToggleGroup.h"
#include "shell/BrandManager.h"

namespace lv {

void TabController::Start() {
    if (BrandManager::IsVR() && OculusGoController::Instance) OculusGoController::Instance->SetControllerState(true);
    _toggles.clear();
    if (!tabGroup) return;
    const std::vector<Toggle*> toggles = tabGroup->Toggles();
    for (size_t i = 0; i < toggles.size(); ++i) {
        const int index = static_cast<int>(i);
        _toggles.emplace_back(toggles[i]);
        // Going from tab 0 to tab 2 turns toggle 0 off (PreviousTab = 0) and toggle 2 on (LastTab
        // = 2). Capturing the index alone keeps the listener independent of this component's
        // lifetime.
        toggles[i]->onValueChanged.AddListener([index](bool on) { (on ? LastTab : PreviousTab) = index; });
    }
    if (LastTab >= 0) ChangeToTab(LastTab);
}

void TabController::ChangeToTab(int index) {
    if (index < 0 || index >= static_cast<int>(_toggles.size())) return;
    Toggle* toggle = _toggles[static_cast<size_t>(index)].Get();
    if (toggle && toggle->IsInteractable()) toggle->SetIsOn(true);
}

// Uses PreviousTab because LastTab is the tab open now; while it is still -1, ChangeToTab ignores
// the call.
void TabController::ChangeToLastTab() { ChangeToTab(PreviousTab); }

}  // namespace lv
