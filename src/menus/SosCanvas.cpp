/*
 * Wires the SOS button in Awake to end playback through AudioVisualPlayer, and keeps its
 * visibility equal to Wanted, first in Awake and then in LateUpdate.
 */
#include "menus/SosCanvas.h"

#include "input/OculusGoController.h"
#include "platform/engine/Object.h"
#include "platform/ui/Button.h"
#include "playback/AudioVisualPlayer.h"
#include "playback/ViewScroll.h"
#include "shell/BrandManager.h"

namespace lv {

bool SosCanvas::Wanted() {
    return BrandManager::IsVR() && OculusGoController::ForceAutoClickGaze && ViewScroll::Instance &&
           ViewScroll::Instance->SosMode;
}

void SosCanvas::Awake() {
    if (Button* b = sosButton.Get()) {
        b->onClick.AddListener([] {
            if (AudioVisualPlayer::Instance) AudioVisualPlayer::Instance->BackToMainScene();
        });
        b->GetObject()->SetActive(Wanted());
    }
}

// The settings can change while the scene runs (a pop-up's gaze switch): follow them.
void SosCanvas::LateUpdate() {
    Button* b = sosButton.Get();
    // SetActive is called just when the state differs, so an unchanged frame costs no more than
    // the comparison.
    if (b && b->GetObject()->ActiveSelf() != Wanted()) b->GetObject()->SetActive(Wanted());
}

}  // namespace lv
