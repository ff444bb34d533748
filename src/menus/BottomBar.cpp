/*
 * Connects the bar's buttons to the app's state and highlights the group of the current one. A
 * click only asks mobileStates for a new state; the highlight follows when screenChange calls
 * UpdateButtons. The settings button opens an account pop-up instead.
 */
#include "menus/BottomBar.h"

#include "data/Auth.h"
#include "menus/mobileStates.h"
#include "platform/engine/Object.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "shell/PopUpController.h"

namespace lv {

std::vector<std::pair<CanvasGroup*, mbStates>> BottomBar::StateGroups() const {
    return {{addTrackGroup.Get(), mbStates::audioOnly},
            {playlistGroup.Get(), mbStates::playlist},
            {nowPlayingGroup.Get(), mbStates::audioPlayer}};
}

void BottomBar::Start() {
    auto enter = [](mbStates s) {
        return [s] {
            // Instance is looked up at click time, so a click without one does nothing.
            if (mobileStates::Instance) mobileStates::Instance->appState(s);
        };
    };
    if (addTrackButton) addTrackButton->onClick.AddListener(enter(mbStates::audioOnly));
    if (playlistButton) playlistButton->onClick.AddListener(enter(mbStates::playlist));
    if (nowPlayingButton) nowPlayingButton->onClick.AddListener(enter(mbStates::audioPlayer));
    // The listener holds a handle, not a bare pointer, so a click after the bar is gone is
    // ignored.
    const Handle<BottomBar> self(this);
    if (settingsButton) settingsButton->onClick.AddListener([self] {
        if (self) self->OpenAccount();
    });
    mobileStates::screenChange.Add(this, &BottomBar::UpdateButtons);
    // Shows the current state now, since the event only calls on later changes.
    UpdateButtons();
}

void BottomBar::OnDestroy() { mobileStates::screenChange.Remove(this, &BottomBar::UpdateButtons); }

void BottomBar::UpdateButtons() {
    const mobileStates* st = mobileStates::Instance.Get();
    // Unset groups are skipped, and without a mobileStates the others all get OffAlpha.
    for (auto [group, state] : StateGroups())
        if (group) group->alpha = st && st->currentState == state ? 1.f : OffAlpha;
}

void BottomBar::OpenAccount() {
    if (!PopUpController::Instance) return;
    const bool signedIn = Auth::User.has_value();
    const std::string text = signedIn ? "Logged in as " + Auth::User->Name() : "Not logged in";
    PopUpController::Instance->Confirm(text, [] { Auth::LogOut(); }, {}, signedIn ? "Log out" : "Log in", "Cancel");
}

}  // namespace lv
