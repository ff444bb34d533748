#include "input/InputController.h"

#include "platform/engine/Singleton.h"
#include "platform/xr/Input.h"
#include "platform/xr/XrDevice.h"

namespace lv {

void InputController::Awake() {
    if (!Singleton(this, Instance)) return;
    XrDevice::EnsureInstalled();
}

void InputController::OnDestroy() { SingletonDestroy(this, Instance); }

void InputController::Update() {
    if (XrDevice::GetDown(XrButton::PrimaryIndexTrigger, XrDevice::GetActiveController())) OnClick();
    if (Input::GetKeyDown(Key::Escape)) OnEscape();
}

void InputController::OnWebGenericAction(GenericAction action) {
    if (action == GenericAction::click) OnClick();
}

}  // namespace lv
