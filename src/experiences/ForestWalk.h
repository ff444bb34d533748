#pragma once
// The first stage of the fire ceremony: the walk through the forest. It pauses once after
// the voice-over that asks the user to look back, and leads on to the fire pit.
#include "experiences/VideoWalk.h"

namespace lv {

class ForestWalk : public VideoWalk {
protected:
    void TriggerVoiceover(const Voiceover& vo) override;
    void MyVideoEnd() override;
};

}  // namespace lv
