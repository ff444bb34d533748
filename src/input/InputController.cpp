/*
 * Polls the trigger and the escape key each frame and raises the shared events, which remote
 * clicks also reach while the component is enabled.
 */
#include "input/InputController.h"

#include "platform/engine/Singleton.h"
#include "remote/Sync.h"
#include "platform/xr/Input.h"
#include "platform/xr/XrDevice.h"

namespace lv {

void InputController::Awake() {
    // When Singleton answers false, this instance skips the device setup.
    if (!Singleton(this, Instance)) return;
    XrDevice::EnsureInstalled();
}

void InputController::OnDestroy() { SingletonDestroy(this, Instance); }

void InputController::OnEnable() { Sync::OnWebGenericAction.Add(this, &InputController::OnWebGenericAction); }
void InputController::OnDisable() { Sync::OnWebGenericAction.Remove(this, &InputController::OnWebGenericAction); }

void InputController::Update() {
    if (XrDevice::GetDown(XrButton::PrimaryIndexTrigger, XrDevice::GetActiveController())) OnClick();
    if (Input::GetKeyDown(Key::Escape)) OnEscape();
}

void InputController::OnWebGenericAction(GenericAction action) {
    // Only click is handled here; other remote actions pass without effect.
    if (action == GenericAction::click) OnClick();
}

}  // namespace lv
