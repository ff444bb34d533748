/*
 * Turns presses and releases into a tap that lasts until the next Poll, refused if a pop-up was
 * there at either end.
 */
#include "experiences/TapGate.h"

#include "platform/xr/Input.h"
#include "shell/PopUpController.h"

namespace lv {

void TapGate::Poll() {
    const bool popUp = PopUpController::IsActive();
    if (Input::GetMouseButtonDown(0)) _pressedOnPopUp = popUp;
    _tapped = false;
    if (!Input::GetMouseButtonUp(0)) return;
    _tapped = !_pressedOnPopUp && !popUp;
    _pressedOnPopUp = false;
}

}  // namespace lv
