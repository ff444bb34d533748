/*
 * Opens the last walk's video shortly after the start, adds a pause after one voice track, and
 * ends by fading the music and returning to the main scene.
 */
#include "experiences/FinishWalk.h"

#include "experiences/MainFirePit.h"
#include "platform/media/MediaPlayerComponent.h"
#include "shell/Delay.h"

namespace lv {

void FinishWalk::Start() {
    VideoWalk::Start();
    Delay(this, 0.1f, [this] {
        const MainFirePit* c = MainFirePit::Instance.Get();
        // A missing controller counts as no fault; only a reported fault or an empty path keeps
        // the video closed.
        if (MediaPlayer* p = Player(); p && !mediaPath.empty() && !(c && c->HasFault())) p->OpenMedia(mediaLocation, mediaPath, true);
    });
}

void FinishWalk::TriggerVoiceover(const Voiceover& vo) {
    if (vo.resourcesClip == "CUSTOM_FINISH") return;
    VideoWalk::TriggerVoiceover(vo);
    if (vo.resourcesClip == "Fire Ceremony Part 18") PauseAndWaitUserTapToContinue(1);
}

void FinishWalk::MyVideoEnd() {
    if (MainFirePit::Instance) StartRoutine(Ending());
}

Routine FinishWalk::Ending() {
    if (MainFirePit* c = MainFirePit::Instance.Get()) c->FadeMusic(0, 3);
    co_await Seconds(3);
    // Looked up again, since the controller may have gone during the wait, which lasts as long as
    // the fade.
    if (MainFirePit* c = MainFirePit::Instance.Get()) c->ReturnToMain();
}

}  // namespace lv
