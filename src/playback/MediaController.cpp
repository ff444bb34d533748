/*
 * Opens media on a player and turns that player's clock and events into callbacks. A play request
 * goes through SetUpPlay, which starts the virtual SettingUpPlay routine; a subclass can wrap its
 * own steps around the base one. Commands act on _current, while the timeline and events come from
 * _eventPlayer, and Awake points both at the component on this object. Update fires the timeline
 * events that have come due, and OnPlayerEvent handles the end of the media and slow seeks.
 */
#include "playback/MediaController.h"

#include "platform/engine/Log.h"
#include "platform/engine/Object.h"
#include "playback/AudioVisualPlayer.h"
#include "playback/VideoController.h"
#include "shell/Loading.h"

namespace lv {

void MediaController::Awake() {
    auto* own = GetComponent<MediaPlayerComponent>();
    if (!own) own = GetObject()->AddComponent<MediaPlayerComponent>();
    _current = Handle<MediaPlayerComponent>(own);
    _eventPlayer = _current;
    own->Player().Events.Add(this, &MediaController::OnPlayerEvent);
}

void MediaController::OnDestroy() {
    if (auto* own = _eventPlayer.Get()) own->Player().Events.Remove(this, &MediaController::OnPlayerEvent);
}

void MediaController::Update() { TimeLineEventUpdate(); }

void MediaController::TimeLineEventUpdate() {
    auto* own = _eventPlayer.Get();
    if (!own || !own->Player().IsPlaying() || Events.empty()) return;
    // Event times are in seconds and the player's clock in milliseconds: 2500 ms is compared as
    // 2.5.
    const float now = static_cast<float>(own->Player().CurrentTimeMs() / 1000.0);
    // Iterating over a copy keeps the loop valid when a callback adds or removes entries in
    // Events.
    const auto snapshot = Events;
    for (const auto& e : snapshot)
        if (e) e->Evaluate(now);
}

void MediaController::PlayFromAbsolutePathOrUrl(const std::string& path, std::function<void()> onFinished) {
    SetUpPlay(path, MediaPathType::AbsolutePathOrUrl, std::move(onFinished));
}

void MediaController::PlayFromStreamingAssets(const std::string& fileName, std::function<void()> onFinished) {
    SetUpPlay(fileName, MediaPathType::RelativeToMediaFolder, std::move(onFinished));
}

void MediaController::SetUpPlay(const std::string& fileName, MediaPathType fileLocation,
                                std::function<void()> onFinished) {
    // Ends a set-up still in progress as well as a running Stalling, hence the reset of its id on
    // the next line.
    StopAllRoutines();
    _stalling = {};
    // The media playing until the new one opens (under a cover fade, for videos) may end
    // meanwhile: its end belongs to what was asked before and must not act any more (the
    // menu's background video would start itself again over the new one).
    OnFinished = nullptr;
    StartRoutine(SettingUpPlay(fileName, fileLocation, std::move(onFinished)));
}

Routine MediaController::SettingUpPlay(std::string fileName, MediaPathType fileLocation,
                                       std::function<void()> onFinished) {
    Stop();
    if (auto* p = _current.Get()) {
        p->Player().CloseMedia();
        // Set once the old media is closed and before the new one opens, so the callback is in
        // place for the new media's end.
        OnFinished = std::move(onFinished);
        ++_openCount;
        p->Player().OpenMedia(fileLocation, fileName, false);
    }
    // Makes this a coroutine although it does not suspend: stop, close and open happen without a
    // frame in between.
    co_return;
}

void MediaController::Play() {
    if (auto* p = _current.Get()) p->Player().Play();
}

void MediaController::Pause() {
    if (auto* p = _current.Get()) p->Player().Pause();
}

void MediaController::Stop() {
    if (auto* p = _current.Get()) {
        p->Player().SetAutoStart(false);
        p->Player().Stop();
    }
}

void MediaController::Seek(double timeMs) {
    if (auto* p = _current.Get()) p->Player().SeekFast(timeMs);
    // Seeking to 30000 with events at 10, 30 and 45 s marks the first as done and re-arms the
    // last. The one at 30 s is left alone here and fires below, even if it has run before.
    for (const auto& e : Events) {
        if (!e) continue;
        const double at = static_cast<double>(e->Time) * 1000.0;
        if (at < timeMs) e->Invoked = true;
        else if (at > timeMs) e->Invoked = false;
    }
    // Callbacks run after all flags are settled, so one that seeks again or edits the list does
    // not disturb the pass above.
    const auto snapshot = Events;
    for (const auto& e : snapshot)
        if (e && static_cast<double>(e->Time) * 1000.0 == timeMs) e->Fire();
}

void MediaController::SeekRelative(double timeMs) {
    if (auto* p = _current.Get()) Seek(p->Player().CurrentTimeMs() + timeMs);
}

void MediaController::OnPlayerEvent(MediaPlayer*, MediaEvent event, int) {
    switch (event) {
        case MediaEvent::FinishedPlaying:
            // The copy keeps the callable alive while it runs: a callback that starts the next
            // media makes SetUpPlay clear OnFinished.
            if (auto finished = OnFinished) finished();
            break;
        case MediaEvent::StartedSeeking:
            _isStalled = true;
            // Further seeks while the timer runs do not restart it, so the delay counts from the
            // first one.
            if (!IsRoutineRunning(_stalling)) _stalling = StartRoutine(Stalling());
            break;
        case MediaEvent::FinishedSeeking:
            _isStalled = false;
            if (_stalling) {
                StopRoutine(_stalling);
                _stalling = {};
            }
            // The overlay is shared with the loading phase: the end of a seek hides it unless an
            // experience is still loading.
            if (Loading::Instance)
                Loading::Instance->SetVisible(AudioVisualPlayer::Instance && AudioVisualPlayer::Instance->IsLoading());
            break;
        default:
            break;
    }
}

Routine MediaController::Stalling() {
    // A seek that finishes within this time stops the routine before the overlay appears. The loop
    // below has no exit of its own and runs until the routine is stopped.
    co_await Seconds(StallTimeout);
    if (Loading::Instance) Loading::Instance->SetVisible(true);
    for (;;) {
        if (Loading::Instance && VideoController::Instance)
            Loading::Instance->SetBufferPercent(VideoController::Instance->BufferingProgress());
        co_await NextFrame();
    }
}

}  // namespace lv
