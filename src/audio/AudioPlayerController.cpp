/*
 * Connects the player's buttons, sliders and labels to the shared PlaylistManager, which holds the
 * playlist, the current track and the shuffle, loop and volume settings. Clicks change the
 * manager, and Refresh copies its state back to the screen, also whenever the manager reports a
 * track change. Elapsed time and progress are instead read every frame in Update. A flag keeps
 * those progress writes from being taken for the user's seeking.
 */
#include "audio/AudioPlayerController.h"

#include <cmath>
#include <cstdio>
#include <random>

#include "audio/PlaylistManager.h"
#include "menus/ContentItem.h"
#include "menus/mobileStates.h"
#include "platform/engine/Object.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "store/RatioImage.h"

namespace lv {

namespace {
void Show(const Handle<Button>& b, bool on) {
    if (Button* button = b.Get()) button->GetObject()->SetActive(on);
}
void SetText(const Handle<Text>& t, const std::string& text) {
    if (Text* label = t.Get()) label->SetText(text);
}
}  // namespace

// Whole minutes and seconds, rounded down, with hours dropped: 3725000 ms is 3725 s, 62 minutes
// wrap to 2, giving "02:05". Zero or negative input gives "00:00". The wrap keeps the text at five
// characters, within the buffer.
std::string AudioPlayerController::FormatTime(double ms) {
    const long long total = ms > 0 ? static_cast<long long>(std::floor(ms / 1000)) : 0;
    char out[8];
    std::snprintf(out, sizeof out, "%02lld:%02lld", (total / 60) % 60, total % 60);
    return out;
}

void AudioPlayerController::Awake() {
    const Handle<AudioPlayerController> self(this);
    // Buttons missing from the layout are skipped.
    auto on = [](const Handle<Button>& b, std::function<void()> fn) {
        if (Button* button = b.Get()) button->onClick.AddListener(std::move(fn));
    };
    on(playButton, [self] { if (self) self->PlayStopButtonClicked(true); });
    // The stop button pauses.
    on(stopButton, [self] { if (self) self->PlayStopButtonClicked(false); });
    on(nextButton, [self] { if (self) self->NextPreviousButtonClicked(true); });
    on(backButton, [self] { if (self) self->NextPreviousButtonClicked(false); });
    on(shuffleButton, [self] {
        if (PlaylistManager* m = PlaylistManager::Instance.Get()) m->Shuffle = !m->Shuffle;
        if (self) self->Refresh();
    });
    on(loopButton, [self] {
        if (PlaylistManager* m = PlaylistManager::Instance.Get()) m->Loop = !m->Loop;
        if (self) self->Refresh();
    });
    if (Slider* volume = volumeSlider.Get()) {
        volume->onValueChanged.AddListener([](float v) {
            if (PlaylistManager* m = PlaylistManager::Instance.Get()) m->Volume = v;
        });
        // The listener hears only later changes, so the slider's starting value is passed on here.
        if (PlaylistManager* m = PlaylistManager::Instance.Get()) m->Volume = volume->Value();
    }
    if (Slider* progress = progressSlider.Get()) {
        progress->onValueChanged.AddListener([self](float v) {
            PlaylistManager* m = PlaylistManager::Instance.Get();
            // Update moves this slider too; without the flag each frame would seek to its own
            // position.
            if (!self || self->updatingSlider || !m) return;
            // The slider value is a fraction of the track: 0.25 of 200000 ms seeks to 50000 ms.
            m->SeekTo(m->DurationMs() * v);
        });
    }
    PlaylistManager::OnTrackChange.Add(this, &AudioPlayerController::Refresh);
}

// Must mirror the Add in Awake, or a track change would call into a destroyed component.
void AudioPlayerController::OnDestroy() { PlaylistManager::OnTrackChange.Remove(this, &AudioPlayerController::Refresh); }

void AudioPlayerController::OnEnable() {
    PlaylistManager* m = PlaylistManager::Instance.Get();
    if (!m) return;
    const auto& list = m->GetAudioPlaylist();
    if (list.empty()) {
        // With nothing to play, the app goes to the track picker instead.
        if (mobileStates* states = mobileStates::Instance.Get()) states->appState(mbStates::audioOnly);
        return;
    }
    // Nothing is current, or the current track has left the playlist: cue one without starting it.
    // An index outside the list, such as -1, falls back to the first track.
    if (!m->PlayingAudio || m->IndexOf(*m->PlayingAudio) < 0) {
        const int p = m->currentlyPlayingItem;
        const Audio track = list[p >= 0 && p < static_cast<int>(list.size()) ? static_cast<size_t>(p) : 0];
        Play(track, true);
    }
    Refresh();
}

void AudioPlayerController::ShowThumbnail(const Audio& audio) {
    const std::string id = audio.Id.value_or("");
    // Refresh runs often, so the picture is requested only when the track's Id changes.
    if (id == _thumbnailOf) return;
    _thumbnailOf = id;
    ContentItem::GetThumbnail(audio, this, thumbnail);
}

// With `loadOnly` the play and stop buttons stay as they are.
void AudioPlayerController::Play(const Audio& audio, bool loadOnly) {
    if (PlaylistManager* m = PlaylistManager::Instance.Get()) m->PlayTrack(audio, loadOnly);
    ShowThumbnail(audio);
    if (!loadOnly) {
        Show(playButton, false);
        Show(stopButton, true);
    }
    SetText(titleText, audio.Title.value_or(""));
}

void AudioPlayerController::Refresh() {
    PlaylistManager* m = PlaylistManager::Instance.Get();
    if (!m) return;
    if (m->PlayingAudio) {
        ShowThumbnail(*m->PlayingAudio);
        SetText(titleText, m->PlayingAudio->Title.value_or(""));
        // Under shuffle the next track is drawn only when a button is pressed, so no title can be
        // promised.
        std::string next = Unknown;
        if (!m->Shuffle) {
            const auto track = m->GetNextTrack();
            next = track ? track->Title.value_or("") : std::string();
        }
        std::string line = PlayingNext;
        // PlayingNext must contain "{0}"; without it `find` gives npos and `replace` throws.
        line.replace(line.find("{0}"), 3, next);
        SetText(nextText, line);
    } else {
        SetText(nextText, "");
    }
    Show(playButton, !m->Playing);
    Show(stopButton, m->Playing);
    SetLoopButtonState(m->Loop);
    SetShuffleButtonState(m->Shuffle);
    if (Text* t = noticeText.Get()) {
        const std::string notice = m->FailureText();
        t->SetText(notice);
        t->GetObject()->SetActive(!notice.empty());
    }
}

void AudioPlayerController::SetLoopButtonState(bool state) {
    if (Text* icon = loopIcon.Get()) icon->color = state ? selectedColor : offColor;
}

void AudioPlayerController::SetShuffleButtonState(bool state) {
    if (Text* icon = shuffleIcon.Get()) icon->color = state ? selectedColor : offColor;
}

void AudioPlayerController::PlayStopButtonClicked(bool isPlay) {
    if (PlaylistManager* m = PlaylistManager::Instance.Get()) m->PlayPause(isPlay);
}

// Loop wins over shuffle, and shuffle over direction. With three tracks, next from index 2 wraps
// to 0, while back from 0 stays at 0. A shuffle draw may pick the current track again.
void AudioPlayerController::NextPreviousButtonClicked(bool isNext) {
    PlaylistManager* m = PlaylistManager::Instance.Get();
    if (!m) return;
    const auto& list = m->GetAudioPlaylist();
    const int n = static_cast<int>(list.size());
    if (n == 0) return;
    int p = m->currentlyPlayingItem;
    if (m->Loop) {
        // The current track starts again.
    } else if (m->Shuffle) {
        std::mt19937 fresh{std::random_device{}()};
        p = std::uniform_int_distribution<int>(0, n - 1)(fresh);
    } else if (isNext) {
        p = p + 1 >= n ? 0 : p + 1;
    } else {
        p = p > 0 ? p - 1 : 0;
    }
    if (p < 0 || p >= n) p = 0;  // the track playing is not in the list
    // A copy, so the track stays valid through Play whatever happens to the list.
    const Audio track = list[static_cast<size_t>(p)];
    Play(track, false);
}

void AudioPlayerController::Update() {
    const PlaylistManager* m = PlaylistManager::Instance.Get();
    if (!m) return;
    const double position = m->CurrentTimeMs(), duration = m->DurationMs();
    SetText(elapsedText, FormatTime(position));
    // Before a duration is known the difference is zero or negative, which FormatTime shows as
    // "00:00".
    SetText(remainingText, FormatTime(duration - position));
    // The duration check avoids dividing by zero; 30000 of 120000 ms sets the slider to 0.25.
    if (Slider* progress = progressSlider.Get(); progress && duration > 0) {
        updatingSlider = true;
        progress->SetValue(static_cast<float>(position / duration));
        updatingSlider = false;
    }
}

}  // namespace lv
