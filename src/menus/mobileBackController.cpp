/*
 * Maps the current navigation state to the one a back step leads to and enters it through
 * appState. Most listed screens return to home, while the two audio states return to the playlist.
 * The result is false when there is no navigation object or no rule for the state, so a caller can
 * tell that nothing moved.
 */
#include "menus/mobileBackController.h"

#include "menus/mobileStates.h"
#include "platform/engine/Handle.h"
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
        // Home lands here, and so do the audio and result steps of the scenic and interactive
        // flows: they stay where they are.
        default:
            return false;
    }
}

void mobileBackController::Awake() {
    auto* button = GetComponent<Button>();
    if (!button) return;
    Handle<mobileBackController> self(this);
    button->onClick.AddListener([self] {
        const mobileBackController* c = self.Get();
        if (!c) return;
        // homeButton is read at the click, so a value set after Awake still counts.
        if (!c->homeButton) GoBack();
        else if (mobileStates::Instance) mobileStates::Instance->appState(mbStates::home);
    });
}

}  // namespace lv
