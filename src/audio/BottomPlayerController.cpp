/*
 * Mirrors PlaylistManager's loaded track in the mini player and passes button presses to the
 * manager, the full player or the navigation state. Refresh updates the picture, title and play or
 * pause button on enable and on each OnTrackChange. UpdateBar also runs every frame, because
 * hiddenWith can appear or disappear without a track change. _shown remembers the last result, so
 * the layout is touched only when it differs.
 */
#include "audio/BottomPlayerController.h"

#include "audio/AudioPlayerController.h"
#include "audio/PlaylistManager.h"
#include "menus/ContentItem.h"
#include "menus/mobileStates.h"
#include "platform/engine/Object.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "store/RatioImage.h"

namespace lv {

namespace {
void Show(const Handle<Button>& b, bool on) {
    if (Button* button = b.Get()) button->GetObject()->SetActive(on);
}
void Enter(mbStates state) {
    if (mobileStates* states = mobileStates::Instance.Get()) states->appState(state);
}
}  // namespace

void BottomPlayerController::Awake() {
    const Handle<BottomPlayerController> self(this);
    auto on = [](const Handle<Button>& b, std::function<void()> fn) {
        if (Button* button = b.Get()) button->onClick.AddListener(std::move(fn));
    };
    on(mainButton, [self] {
        // From another menu: the music area comes up first, then its player.
        if (self && self->hiddenWith && !self->hiddenWith->ActiveInHierarchy()) Enter(mbStates::playlist);
        Enter(mbStates::audioPlayer);
    });
    on(addTrackButton, [] { Enter(mbStates::audioOnly); });
    on(playButton, [] { if (PlaylistManager* m = PlaylistManager::Instance.Get()) m->PlayPause(true); });
    on(pauseButton, [] { if (PlaylistManager* m = PlaylistManager::Instance.Get()) m->PlayPause(false); });
    on(previousButton, [self] { if (self && self->audioPlayer) self->audioPlayer->NextPreviousButtonClicked(false); });
    on(nextButton, [self] { if (self && self->audioPlayer) self->audioPlayer->NextPreviousButtonClicked(true); });
    PlaylistManager::OnTrackChange.Add(this, &BottomPlayerController::Refresh);
}

void BottomPlayerController::OnDestroy() {
    PlaylistManager::OnTrackChange.Remove(this, &BottomPlayerController::Refresh);
    // The room it took goes back.
    if (RectTransform* d = dock.Get(); d && _shown == 1) d->SetOffsetMin({d->OffsetMin().x, dockBottom});
}

void BottomPlayerController::OnEnable() { Refresh(); }

void BottomPlayerController::Refresh() {
    const PlaylistManager* m = PlaylistManager::Instance.Get();
    if (!m) return;
    if (m->IsLoaded()) {
        const std::string id = m->PlayingAudio->Id.value_or("");
        // OnTrackChange also fires on play and pause; comparing the Id avoids asking for the same
        // picture again.
        if (id != _thumbnailOf) {
            _thumbnailOf = id;
            ContentItem::GetThumbnail(*m->PlayingAudio, this, thumbnail);
        }
        if (Text* t = title.Get()) t->SetText(m->PlayingAudio->Title.value_or(""));
    }
    // Exactly one of the two buttons shows. With nothing loaded Playing is false, so it is the
    // play button.
    Show(playButton, !m->Playing);
    Show(pauseButton, m->Playing);
    UpdateBar();
}

// Without a `bar` object the component itself stands for the bar, so its own active state answers.
bool BottomPlayerController::BarShown() const {
    if (!bar) return IsActiveAndEnabled();
    return bar->ActiveInHierarchy();
}

void BottomPlayerController::LateUpdate() { UpdateBar(); }

void BottomPlayerController::UpdateBar() {
    Object* b = bar.Get();
    if (!b) return;
    const PlaylistManager* m = PlaylistManager::Instance.Get();
    const bool show = m && m->IsLoaded() && !(hiddenWith && hiddenWith->ActiveInHierarchy());
    // _shown starts at -1, which equals neither 0 nor 1, so the first call always sets the bar and
    // the dock.
    if (static_cast<int>(show) == _shown) return;
    _shown = show;
    b->SetActive(show);
    // Only the bottom edge moves; the left offset is read back and kept.
    if (RectTransform* d = dock.Get()) d->SetOffsetMin({d->OffsetMin().x, show ? dockRaised : dockBottom});
}

}  // namespace lv
