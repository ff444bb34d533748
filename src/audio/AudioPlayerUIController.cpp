/*
 * Shows one of the music area's three panels and decides what a back press does there. UpdatePanel
 * works everything out from mobileStates' currentState, so it runs once in Awake and again on each
 * screenChange. The back button and the back key both go through OnBack, which tries the category
 * picker first and mobileBackController last. When OnBack returns false, the button's listener
 * changes tabs, while the key handler just passes the false on.
 */
#include "audio/AudioPlayerUIController.h"

#include "data/Database.h"
#include "input/BackController.h"
#include "menus/CategoryPicker.h"
#include "menus/TabController.h"
#include "menus/mobileBackController.h"
#include "menus/mobileStates.h"
#include "platform/engine/Object.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "shell/BrandManager.h"

namespace lv {

namespace {
void Show(const Handle<Object>& o, bool on) {
    if (Object* obj = o.Get()) obj->SetActive(on);
}
bool IsAudioState(mbStates s) { return s == mbStates::audioOnly || s == mbStates::playlist || s == mbStates::audioPlayer; }
}  // namespace

void AudioPlayerUIController::Awake() {
    mobileStates::screenChange.Add(this, &AudioPlayerUIController::UpdatePanel);
    const Handle<AudioPlayerUIController> self(this);
    // The listener holds a handle instead of `this`, so a click that comes when the controller is
    // gone finds null and does nothing.
    if (Button* b = backButton.Get()) b->onClick.AddListener([self] {
        AudioPlayerUIController* c = self.Get();
        if (!c || c->OnBack()) return;
        // Headset, at the playlist: back to the tab that was open before.
        if (TabController* t = c->tabs.Get()) {
            // PreviousTab must be a real index and differ from LastTab. With PreviousTab at -1, or
            // both at 2, there is no other tab to return to and tab 0 opens.
            if (TabController::PreviousTab >= 0 && TabController::PreviousTab != TabController::LastTab) t->ChangeToLastTab();
            else t->ChangeToTab(0);
        }
    });
    UpdatePanel();
}

void AudioPlayerUIController::OnDestroy() { mobileStates::screenChange.Remove(this, &AudioPlayerUIController::UpdatePanel); }

void AudioPlayerUIController::OnEnable() {
    const Handle<AudioPlayerUIController> self(this);
    // Each enable replaces the handler, and nothing takes it out on disable. The active check
    // makes it return false while the area is hidden.
    BackController::OnBack = [self] { return self && self->IsActiveAndEnabled() && self->OnBack(); };
    mobileStates* states = mobileStates::Instance.Get();
    if (!BrandManager::IsVR() || !states) return;
    // An audio state that is already set is kept, so coming back to the tab at the full player
    // shows the player again and not the playlist.
    if (IsAudioState(states->currentState)) {
        UpdatePanel();
        return;
    }
    // A tab of its own: the playlist, or the picker when there is nothing in it.
    states->appState(mbStates::playlist);
    // The playlist state is entered before the request because the callback only acts when it
    // finds that state. If the user has moved on by the time the list arrives, an empty list no
    // longer pulls them to the picker.
    Database::GetPlaylist([self](const Database::Playlist& list) {
        mobileStates* st = mobileStates::Instance.Get();
        if (self && self->IsActiveAndEnabled() && st && list.empty() && st->currentState == mbStates::playlist)
            st->appState(mbStates::audioOnly);
    });
}

// Hides all three panels before showing one, so at most one is on. A state outside the music area
// leaves them all hidden and the title as it was.
void AudioPlayerUIController::UpdatePanel() {
    const mobileStates* states = mobileStates::Instance.Get();
    if (!states) return;
    Show(audioOnlyPanel, false);
    Show(playlistPanel, false);
    Show(audioPlayerPanel, false);
    auto title = [this](const char* text) {
        if (Text* t = titleText.Get()) t->SetText(text);
    };
    switch (states->currentState) {
        case mbStates::audioPlayer:
            Show(audioPlayerPanel, true);
            Show(optionsButton, false);
            title(AudioPlayerTitle);
            break;
        case mbStates::playlist:
            Show(playlistPanel, true);
            title(PlaylistTitle);
            break;
        case mbStates::audioOnly:
            Show(audioOnlyPanel, true);
            Show(optionsButton, false);
            title(SelectTracksTitle);
            break;
        default:
            break;
    }
}

bool AudioPlayerUIController::OnBack() {
    // From the track list back to the categories first.
    CategoryPicker* picker = categoryPicker.Get();
    // A hidden picker inside a visible audioOnlyPanel means a category's track list is open, so
    // this press only brings the categories back.
    if (audioOnlyPanel && audioOnlyPanel->ActiveInHierarchy() && picker && !picker->GetObject()->ActiveSelf()) {
        picker->Show();
        return true;
    }
    const mobileStates* states = mobileStates::Instance.Get();
    // The headset's area ends at the playlist: nothing further back within it.
    if (BrandManager::IsVR() && (!states || states->currentState == mbStates::playlist)) return false;
    return mobileBackController::GoBack();
}

}  // namespace lv
