#include "menus/mobileBackController.h"

#include "menus/mobileStates.h"
#include "platform/engine/Object.h"
#include "platform/ui/Button.h"

namespace lv {

bool mobileBackController::GoBack() {
    mobileStates* states = mobileStates::Instance.Get();
    if (!states) return false;
    switch (states->currentState) {
        case mbStates::settings:
        case mbStates::scenicVideo:
        case mbStates::interactivePicker:
        case mbStates::downloads:
        case mbStates::tutorial:
        case mbStates::playlist:
            states->appState(mbStates::home);
            return true;
        case mbStates::audioOnly:
        case mbStates::audioPlayer:
            states->appState(mbStates::playlist);
            return true;
        default:
            return false;
    }
}

void mobileBackController::Start() {
    auto* button = GetComponent<Button>();
    if (!button) return;
    const bool home = homeButton;
    button->onClick.AddListener([home] {
        if (!home) {
            GoBack();
        } else if (mobileStates::Instance) {
            mobileStates::Instance->appState(mbStates::home);
        }
    });
}

}  // namespace lv
