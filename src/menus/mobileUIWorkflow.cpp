/*
 * Turns button clicks into navigation states and states into visible panels. A click, or the
 * arrival of the catalogue, calls appState; its screenChange event runs updatePanel, which swaps
 * the panels. The event is static and can outlive this component, so the subscription made in
 * Awake is removed in OnDestroy.
 */
#include "menus/mobileUIWorkflow.h"

#include "data/Database.h"
#include "menus/mobileStates.h"
#include "platform/engine/Object.h"
#include "platform/ui/Button.h"
#include "platform/xr/XrSettings.h"

namespace lv {

// An assigned object wins over the shared instance. The lookup is repeated on each call and may
// give null, which callers check.
mobileStates* mobileUIWorkflow::States() const { return states ? states.Get() : mobileStates::Instance.Get(); }

void mobileUIWorkflow::Awake() {
    Screen::SetSleepTimeout(Screen::NeverSleep);
    mobileStates::screenChange.Add(this, &mobileUIWorkflow::updatePanel);
    const Handle<mobileUIWorkflow> self(this);
    // Builds one click handler per target state; the state is copied into the handler, and the
    // navigation object is looked up only at the click.
    auto enter = [self](mbStates s) {
        return [self, s] {
            if (auto* st = self ? self->States() : nullptr) st->appState(s);
        };
    };
    if (scenicButton) scenicButton->onClick.AddListener(enter(mbStates::scenicVideo));
    if (interactiveButton) interactiveButton->onClick.AddListener(enter(mbStates::interactivePicker));
    if (audioButton) audioButton->onClick.AddListener(enter(mbStates::playlist));
    turnOffPanels();
}

void mobileUIWorkflow::OnDestroy() { mobileStates::screenChange.Remove(this, &mobileUIWorkflow::updatePanel); }

void mobileUIWorkflow::Start() {
    const Handle<mobileUIWorkflow> self(this);
    // The playlist state is entered before the playlist itself is asked for; an empty list then
    // moves on to audioOnly. That state has no panel, so the audio area stays visible. Both
    // callbacks test the handle because the component may be gone by the time they run.
    Database::GetExperiences([self](const FbDatabase::Experiences&) {
        if (!self) return;
        if (auto* st = self->States()) st->appState(mbStates::playlist);
        Database::GetPlaylist([self](const Database::Playlist& list) {
            if (!self || !list.empty()) return;
            if (auto* st = self->States()) st->appState(mbStates::audioOnly);
        });
    });
}

Object* mobileUIWorkflow::PanelOf(mbStates state) const {
    switch (state) {
        case mbStates::home: return experienceSelector.Get();
        case mbStates::settings: return settings.Get();
        case mbStates::scenicVideo: return scenic.Get();
        case mbStates::interactivePicker: return interactive.Get();
        case mbStates::downloads: return downloads.Get();
        case mbStates::tutorial: return tutorial.Get();
        case mbStates::playlist: return audioArea.Get();
        default: return nullptr;
    }
}

void mobileUIWorkflow::turnOffPanels() {
    for (const Handle<Object>* p : {&experienceSelector, &scenic, &interactive, &audioArea, &downloads, &tutorial, &settings})
        if (Object* o = p->Get()) o->SetActive(false);
}

void mobileUIWorkflow::updatePanel() {
    mobileStates* st = States();
    if (!st) return;
    // These cases must match those of PanelOf: a state added only there would never show its
    // panel. If a listed state's panel is missing from the layout, the others are still turned off
    // and none is shown.
    switch (st->currentState) {
        case mbStates::home:
        case mbStates::settings:
        case mbStates::scenicVideo:
        case mbStates::interactivePicker:
        case mbStates::downloads:
        case mbStates::tutorial:
        case mbStates::playlist:
            turnOffPanels();
            if (Object* panel = PanelOf(st->currentState)) panel->SetActive(true);
            break;
        default:
            break;
    }
}

}  // namespace lv
