#pragma once
// An entry of a walk stage's schedule: at a time of the stage's video, a voice-over clip
// ("VO_new/" + clip) or a sound effect ("SFX/" + clip).
#include <string>

namespace lv {

struct Voiceover {
    enum class TYPE : int { VOICEOVER = 0, SFX = 1 };
    TYPE type = TYPE::VOICEOVER;
    float videoTimeSeconds = 0;
    std::string resourcesClip;
};

}  // namespace lv
