#pragma once
// A fire of particles: flames, glow and smoke whose emission follows the fire's intensity
// (60, 10 and 20 per second at full), embers while it burns at all, and its light.
#include "experiences/FireController.h"

namespace lv {

class ParticleSystem;

class FireFlamesOutpost : public FireController {
public:
    Handle<ParticleSystem> mainPS, glowPS, smokePS;
    Handle<ParticleSystem> embersPS;  // may be absent
    float mainEmissionMax = 60;
    float glowEmissionMax = 10;
    float smokeEmissionMax = 20;
    float originalLifetimeMin = 0, originalLifetimeMax = 0;  // the flames', taken when created

    void SetIntensity(float a) override;
    // Flames that live twice as long (true) or as they were made (false).
    void SetExtraLifetime(bool extraLifetime);

protected:
    void Awake() override;
};

}  // namespace lv
