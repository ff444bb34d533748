/*
 * Shows one alert when recording is impossible, then polls each frame until the microphone becomes
 * usable or the user closes the alert. The static flag is shared by all detectors, so a later one
 * stays silent.
 */
#include "experiences/MicrophoneDetector.h"

#include "platform/media/Microphone.h"
#include "shell/DefaultPopUp.h"
#include "shell/PopUpController.h"

namespace lv {

bool MicrophoneDetector::HasMicPermissions() { return Microphone::HasPermission() && Microphone::HasInput(); }

void MicrophoneDetector::Start() {
    if (Alerted || HasMicPermissions()) return;
    auto* popUps = PopUpController::Instance.Get();
    // Leaves Alerted false, so a later detector can still show the message.
    if (!popUps) return;
    auto self = Handle<MicrophoneDetector>(this);
    _alert = popUps->Alert(Message, [self] {
        // The pop-up can outlive this detector, hence the handle. Once the user has closed the
        // message, polling stops.
        if (auto* me = self.Get()) me->_checking = false;
    }, "OK");
    Alerted = true;
    _checking = true;
}

void MicrophoneDetector::Update() {
    if (!_checking || !HasMicPermissions()) return;
    _checking = false;
    // Granted meanwhile: the message goes, unless something else has taken its place.
    if (_alert && PopUpController::Instance) PopUpController::Instance->Hide();
}

}  // namespace lv
