/*
 * Multiplies an effect's object scale and its emitters' start values by one factor. It works in
 * two passes: the first only checks that every emitter can be scaled, the second changes them, so
 * a refusal leaves the effect untouched. Each successful call multiplies again, so two calls at 2
 * give 4 times the size.
 */
#include "experiences/ParticleSystemScaler.h"

#include "platform/engine/Log.h"
#include "platform/engine/Object.h"
#include "platform/render/ParticleSystem.h"

namespace lv {

namespace {
void Scale(MinMaxCurve& value, float m) {
    // Both ends are multiplied, so a pair of 2 and 4 at 1.5 becomes 3 and 6.
    if (value.IsConstantOrPair()) {
        value.constantMin *= m;
        value.constantMax *= m;
        return;
    }
    Log::Error("ApplyCurveScale ERROR");
    value = MinMaxCurve::Constant(0);
}
}  // namespace

bool ParticleSystemScaler::ApplyScaleMultiplier() {
    Log::Info("ParticleSystemScaler APPLYING x{}", scaleMultiplier);
    if (scaleMultiplier == 1) return false;
    const auto emitters = GetObject()->GetComponentsInChildren<ParticleSystem>(true);
    const char* const tail = " not constant - cannot fully APPLY SCALE (might want to discard current gameobject)";
    for (ParticleSystem* ps : emitters) {
        const std::string& name = ps->GetObject()->Name();
        // Names the first property that blocks scaling, in the order size, speed, gravity; null
        // means the emitter can be scaled.
        const char* what = !ps->startSize.IsConstantOrPair()         ? " START SIZE"
                           : !ps->startSpeed.IsConstantOrPair()      ? " START SPEED"
                           : !ps->gravityModifier.IsConstantOrPair() ? " GRAVITY MODIFIER"
                                                                     : nullptr;
        if (what) {
            Log::Error("PS::{}{}{}", name, what, tail);
            return false;
        }
    }
    GetObject()->localScale = GetObject()->localScale * scaleMultiplier;
    for (ParticleSystem* ps : emitters) {
        Log::Info("PS::{} applying scale", ps->GetObject()->Name());
        Scale(ps->startSize, scaleMultiplier);
        Scale(ps->startSpeed, scaleMultiplier);
        Scale(ps->gravityModifier, scaleMultiplier);
    }
    Log::Info("ParticleSystemScaler SUCCESFULLY APPLIED x{}", scaleMultiplier);
    return true;
}

}  // namespace lv
