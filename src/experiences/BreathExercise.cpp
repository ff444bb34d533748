/*
 * Builds a single chapter that starts the looping video, music, voice and breathing guide
 * together, then waits in Session for the guide's cycle count. Reaching the count moves on from
 * the chapter, whose finish handler hides the guide.
 */
#include "experiences/BreathExercise.h"

#include "experiences/BreathGuide.h"
#include "platform/engine/Object.h"
#include "playback/VideoController.h"

namespace lv {

void BreathExercise::InitializeChapters() {
    Chapter& exercise = AddNewChapter();
    exercise.OnStarted.AddListener([this] {
        // The video is a backdrop: it loops for as long as the exercise lasts.
        if (auto* video = VideoController::Instance.Get()) video->CurrentPlayer().SetLooping(true);
        PlayVideo(0);
        PlayMusic();
        AtVideoTime(2, [this] { PlayAudio(0, 0); });
        // Shown before Session starts, because the guide resets the count that Session waits on
        // when it is enabled.
        if (auto* guide = _guide.Get()) guide->GetObject()->SetActive(true);
        StartRoutine(Session());
    });
    exercise.OnFinished.AddListener([this] {
        if (auto* guide = _guide.Get()) guide->GetObject()->SetActive(false);
    });
    SetChapter(0);
}

Routine BreathExercise::Session() {
    // A missing guide ends the wait at once; otherwise the exercise could never finish.
    co_await Until([this] { return !_guide || _guide->CyclesDone() >= _cycles; });
    NextChapter();
}

void BreathExercise::OnDestroy() {
    // Looping was set on the app's shared player, so it must be undone here or later videos there
    // would loop too.
    if (auto* video = VideoController::Instance.Get()) video->CurrentPlayer().SetLooping(false);
    InteractivePrefab::OnDestroy();
}

}  // namespace lv
