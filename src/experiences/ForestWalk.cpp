/*
 * Adds two reactions to the base walk's own handling: a pause for a tap after one voice-over, and
 * the FIREPIT state at the video's end.
 */
#include "experiences/ForestWalk.h"

#include "experiences/MainFirePit.h"

namespace lv {

void ForestWalk::TriggerVoiceover(const Voiceover& vo) {
    VideoWalk::TriggerVoiceover(vo);
    if (vo.resourcesClip == "Fire Ceremony Part 5_TakeAMomentToLookBack_new") PauseAndWaitUserTapToContinue(0);
}

void ForestWalk::MyVideoEnd() {
    VideoWalk::MyVideoEnd();
    if (MainFirePit* c = MainFirePit::Instance.Get()) c->SetState(MainFirePit::State::FIREPIT);
}

}  // namespace lv
