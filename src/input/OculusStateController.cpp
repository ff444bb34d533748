/*
 * Ties the pointer's visibility to the pop-up panel events for as long as the component is
 * enabled.
 */
#include "input/OculusStateController.h"

#include "input/OculusGoController.h"
#include "platform/xr/XrDevice.h"
#include "shell/PopUpController.h"

namespace lv {

namespace {
void SetPointer(bool state) {
    if (OculusGoController* c = OculusGoController::Instance.Get()) c->SetControllerState(state);
}
}  // namespace

void OculusStateController::OnEnable() {
    if (XrDevice::IsDevelopment()) return;
    SetPointer(false);
    PopUpController::OnPanelSet.Add(this, &OculusStateController::OnPanelSet);
    // Records that OnEnable really hid the pointer and subscribed; OnDisable undoes both only
    // then, so in development it leaves the pointer as it is.
    _following = true;
}

void OculusStateController::OnDisable() {
    if (!_following) return;
    _following = false;
    SetPointer(true);
    PopUpController::OnPanelSet.Remove(this, &OculusStateController::OnPanelSet);
}

void OculusStateController::OnPanelSet(bool shown) { SetPointer(shown); }

}  // namespace lv
