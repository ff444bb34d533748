#pragma once
// Scales a particle effect as a whole: the object and, in every emitter below it, the start
// size, start speed and gravity. Applied when the effect starts.
#include "platform/engine/Component.h"

namespace lv {

class ParticleSystemScaler : public Component {
public:
    float scaleMultiplier = 1;

    // False (and nothing changes) when an emitter's size, speed or gravity is not a
    // constant or a pair of constants, or when the multiplier is 1.
    bool ApplyScaleMultiplier();

protected:
    void Start() override { ApplyScaleMultiplier(); }
};

}  // namespace lv
