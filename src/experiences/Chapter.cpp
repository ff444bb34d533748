/*
 * Runs a chapter's start and end handlers. Timelines are emptied before the end handlers run, so
 * timed steps those handlers add are kept.
 */
#include "experiences/Chapter.h"

#include "playback/AudioController.h"
#include "playback/VideoController.h"

namespace lv {

void Chapter::FireOnStart() { OnStarted.Invoke(); }

void Chapter::FireOnFinished() {
    if (auto* video = VideoController::Instance.Get()) video->Events.clear();
    if (auto* audio = AudioController::Instance.Get()) audio->Events.clear();
    OnFinished.Invoke();
}

}  // namespace lv
