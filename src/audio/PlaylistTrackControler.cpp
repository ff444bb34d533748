/*
 * Fills a playlist row with one track and keeps its progress slider in step with playback. SetUp
 * stores the track, starts loading the picture and wires the two buttons to the caller's actions;
 * Update then reads PlaylistManager every frame and compares Ids to see whether this row's track
 * is the one loaded. The row changes no playlist itself: removal is left to the action it was
 * given.
 */
#include "audio/PlaylistTrackControler.h"

#include "audio/PlaylistManager.h"
#include "menus/ContentItem.h"
#include "platform/engine/Object.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "store/RatioImage.h"

namespace lv {

namespace {
void Show(const Handle<Object>& o, bool on) {
    if (Object* obj = o.Get()) obj->SetActive(on);
}
}  // namespace

void PlaylistTrackControler::SetUp(const Audio& audio, bool optionsState, Action removeFromList,
                                   Action mainButtonClicked) {
    track = audio;
    // Rows are named after their track, so that a path finds them.
    GetObject()->SetName(audio.Id.value_or("Track"));
    // The picture shows once it has come (an empty image would be a white square).
    Show(loadingIndicator, true);
    // The callback below holds these two handles rather than the row, and Show skips a handle
    // whose object is gone.
    const Handle<Object> loading = loadingIndicator;
    Handle<Object> picture;
    if (AspectRatioImage* image = thumbnail.Get()) {
        picture = Handle<Object>(image->GetObject());
        image->GetObject()->SetActive(false);
    }
    ContentItem::GetThumbnail(*track, this, thumbnail, [loading, picture] {
        Show(loading, false);
        Show(picture, true);
    });
    if (Text* t = nameText.Get()) t->SetText(audio.Title.value_or(""));
    const Handle<PlaylistTrackControler> self(this);
    if (Button* b = deleteButton.Get()) {
        // SetUp may run again on the same row; without this, one click would also run the earlier
        // actions.
        b->onClick.RemoveAllListeners();
        b->onClick.AddListener([self, removeFromList = std::move(removeFromList)] {
            if (!self || !self->track) return;
            // Copied first, because the action may clear the track or destroy the row while it
            // still uses the reference.
            const Audio shown = *self->track;
            if (removeFromList) removeFromList(shown);
            if (self) Object::Destroy(self->GetObject());
        });
    }
    if (Button* b = mainButton.Get()) {
        b->onClick.RemoveAllListeners();
        b->onClick.AddListener([self, mainButtonClicked = std::move(mainButtonClicked)] {
            if (self && self->track && mainButtonClicked) mainButtonClicked(*self->track);
        });
    }
    ShowOptions(optionsState);
}

void PlaylistTrackControler::ShowOptions(bool state) {
    if (Button* b = deleteButton.Get()) b->GetObject()->SetActive(state);
    Show(grabHandle, state);
}

void PlaylistTrackControler::Update() {
    const PlaylistManager* manager = PlaylistManager::Instance.Get();
    Slider* slider = progressSlider.Get();
    if (!manager || !slider || !track || !manager->PlayingAudio || manager->PlayingAudio->Id != track->Id) return;
    const double duration = manager->DurationMs();
    // A length of 0 would divide by zero. At 30000 ms of 120000 the slider stands at 0.25, set
    // without raising its change event.
    if (duration > 0) slider->SetValueWithoutNotify(static_cast<float>(manager->CurrentTimeMs() / duration));
}

}  // namespace lv
