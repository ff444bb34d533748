#include "experiences/FireCeremonyWalk.h"

#include "experiences/MainFirePit.h"
#include "platform/engine/Log.h"
#include "playback/AudioVisualPlayer.h"

namespace lv {

void FireCeremonyWalk::InitializeChapters() {
    AddNewChapter().OnStarted.AddListener([this] {
        // The stages play on players of their own; the app's video and music stop.
        if (AudioVisualPlayer::Instance) AudioVisualPlayer::Instance->Stop();
        if (MainFirePit::Instance) {
            Log::Warning("fire ceremony: a walk is already running");
            return;
        }
        if (_controllerPrefab) _controllerPrefab.Instantiate(nullptr);
    });
    SetChapter(0);
}

}  // namespace lv
