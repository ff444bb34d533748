/*
 * Runs the ceremony as one coroutine: a voice-over, a wait for its length, the next one, and
 * finally a change of the walk's state. Update polls the tap gate that the coroutine waits on.
 */
#include "experiences/FirePitStage.h"

#include "experiences/MainFirePit.h"
#include "platform/media/SoundResources.h"

namespace lv {

void FirePitStage::Start() {
    MainFirePit* c = MainFirePit::Instance.Get();
    if (!c) return;  // without the walk's controller the fire only burns
    SoundResources::Preload({"VO_new/" + welcomeClip, "VO_new/" + releaseClip, "VO_new/" + farewellClip});
    c->SetFadeValue(0);
    c->FadeIn(0, fadeSeconds);
    StartRoutine(Ceremony());
}

Routine FirePitStage::Ceremony() {
    // Looked up again after each wait, because the controller may have gone meanwhile; the
    // ceremony then ends quietly.
    auto controller = [] { return MainFirePit::Instance.Get(); };
    co_await Seconds(1);
    if (!controller()) co_return;
    controller()->PlayVoiceover(welcomeClip);
    co_await Seconds(controller()->GetVoiceoverSeconds(welcomeClip) + dwellSeconds);
    if (!controller()) co_return;
    controller()->PlayVoiceover(releaseClip);
    co_await Seconds(controller()->GetVoiceoverSeconds(releaseClip));
    if (!controller()) co_return;
    _waiting = true;
    controller()->ShowTapHint("Tap when you are done.");
    co_await Until([this] { return _taps.Tapped(); });
    _waiting = false;
    if (!controller()) co_return;
    controller()->ShowTapHint("");
    controller()->PlayVoiceover(farewellClip);
    co_await Seconds(controller()->GetVoiceoverSeconds(farewellClip) + 1);
    if (!controller()) co_return;
    controller()->FadeOut(0, fadeSeconds);
    // Waits slightly longer than the fade, 3.1 seconds with the default 3, so the state changes
    // only after the fade's time has passed.
    co_await Seconds(fadeSeconds + 0.1f);
    if (MainFirePit* c = controller()) c->SetState(MainFirePit::State::FINISHED);
}

}  // namespace lv
