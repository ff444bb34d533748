#pragma once
// The last stage of the fire ceremony: the walk home. It pauses once after "Fire Ceremony
// Part 18"; at its end the music fades out and the app returns to its main scene. An entry
// "CUSTOM_FINISH" of its schedule only marks a time and plays nothing.
#include "experiences/VideoWalk.h"

namespace lv {

class FinishWalk : public VideoWalk {
protected:
    void Start() override;
    void TriggerVoiceover(const Voiceover& vo) override;
    void MyVideoEnd() override;

private:
    Routine Ending();
};

}  // namespace lv
