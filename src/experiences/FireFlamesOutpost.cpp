/*
 * Drives the particle systems and the light of a fire from one intensity value. The flames'
 * original lifetimes are stored at creation as the base for later changes.
 */
#include "experiences/FireFlamesOutpost.h"

#include "platform/engine/Object.h"
#include "platform/render/ParticleSystem.h"

namespace lv {

void FireFlamesOutpost::Awake() {
    if (ParticleSystem* flames = mainPS.Get()) {
        originalLifetimeMin = flames->startLifetime.constantMin;
        originalLifetimeMax = flames->startLifetime.constantMax;
    }
    // The base calls the virtual SetIntensity, so the override below already sets the particles to
    // the starting intensity here.
    FireController::Awake();
}

void FireFlamesOutpost::SetIntensity(float a) {
    FireController::SetIntensity(a);
    if (ParticleSystem* p = mainPS.Get()) p->emissionRate = LerpF(0, mainEmissionMax, a);
    if (ParticleSystem* p = glowPS.Get()) p->emissionRate = LerpF(0, glowEmissionMax, a);
    if (ParticleSystem* p = smokePS.Get()) p->emissionRate = LerpF(0, smokeEmissionMax, a);
    // Embers have no gradual rate here: they are on at any intensity except exactly 0.
    if (ParticleSystem* p = embersPS.Get()) p->GetObject()->SetActive(a != 0);
}

void FireFlamesOutpost::SetExtraLifetime(bool extraLifetime) {
    ParticleSystem* flames = mainPS.Get();
    if (!flames) return;
    const float k = extraLifetime ? 2.f : 1.f;
    // Computed from the stored originals, not the current values, so repeated calls with true do
    // not double the lifetime again.
    flames->startLifetime = MinMaxCurve::TwoConstants(originalLifetimeMin * k, originalLifetimeMax * k);
}

}  // namespace lv
