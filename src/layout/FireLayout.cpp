/*
 * Assembles a camp fire from four particle emitters, a light, a ground disc and ten stones. The
 * emitters and the light hang from one "Fire" object, while the ground and the stones hang from
 * the caller's parent beside it. Emitter makes the particle systems with a shared draw order, and
 * BuildFire then shapes them one after another. The last step adds FireFlamesOutpost to the "Fire"
 * object and gives it pointers to the systems and the light, so it has to follow their creation.
 */
#include "layout/FireLayout.h"

#include <cmath>
#include <string>

#include "experiences/FireFlamesOutpost.h"
#include "experiences/ParticleSystemScaler.h"
#include "platform/engine/Object.h"
#include "platform/image/ProceduralTextures.h"
#include "platform/render/Light.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SceneRenderers.h"

namespace lv {

namespace {

// The fire's own colours (a fire looks the same whatever the brand).
constexpr Color kFlameCore{1.f, 0.92f, 0.65f, 1};
constexpr Color kFlame{1.f, 0.55f, 0.12f, 1};
constexpr Color kEmber{1.f, 0.45f, 0.1f, 1};
// The smoke's colour keys are white, so this grey reaches the screen through startColor alone.
constexpr Color kSmoke{0.22f, 0.2f, 0.19f, 1};
constexpr Color kFireLight{1.f, 0.56f, 0.22f, 1};
constexpr Color kEarth{0.42f, 0.3f, 0.22f, 1};
constexpr Color kStone{0.24f, 0.22f, 0.21f, 1};

// Callers pass a different seed for each emitter (11 to 14), so that the layers don't share one
// random sequence. The sorting order set here is a default that a caller may raise afterwards, as
// the smoke does.
ParticleSystem* Emitter(Object* parent, const std::string& name, Vec3 at, uint32_t seed) {
    Object* o = Object::Create(name, parent);
    o->localPosition = at;
    auto* ps = o->AddComponent<ParticleSystem>();
    ps->seed = seed;
    ps->sortingOrder = 1;  // over the ground it burns on
    return ps;
}

}  // namespace

FireFlamesOutpost* BuildFire(Object* parent) {
    Object* fire = Object::Create("Fire", parent);

    // The flames: short-lived, rising and flickering, white-yellow at the core going to red.
    ParticleSystem* flames = Emitter(fire, "Flames", {0, 0.05f, 0}, 11);
    flames->startLifetime = MinMaxCurve::TwoConstants(0.5f, 0.95f);
    flames->startSpeed = MinMaxCurve::TwoConstants(0.6f, 1.1f);
    flames->startSize = MinMaxCurve::TwoConstants(0.22f, 0.36f);
    flames->shapeRadius = 0.17f;
    flames->coneAngle = 8;
    flames->noiseStrength = 1.4f;
    // A negative modifier turns gravity into a slight lift, so the flames keep rising after their
    // starting speed. Smoke and embers use the same trick.
    flames->gravityModifier = MinMaxCurve::Constant(-0.03f);
    flames->startColor = Color::White();
    flames->colorVariation = 0.15f;
    // Keys are pairs of life fraction and size factor: a flame born at 0.3 starts at 0.18, is full
    // size a fifth of the way through its life and ends at 0.03.
    flames->sizeOverLifetime = {{0, 0.6f}, {0.2f, 1}, {1, 0.1f}};
    // Alpha is 0 at both ends, so that flames fade in and out instead of popping. The first key
    // repeats the core's colour with no alpha, which keeps the hue steady during the fade in.
    flames->colorOverLifetime = {{0, Color(kFlameCore.r, kFlameCore.g, kFlameCore.b, 0)},
                                 {0.12f, kFlameCore},
                                 {0.45f, kFlame},
                                 {0.8f, Color(0.85f, 0.22f, 0.05f, 0.5f)},
                                 {1, Color(0.6f, 0.1f, 0.02f, 0)}};
    flames->texture = SoftDiscTexture(64, 1.3f);
    flames->maxParticles = 200;

    // The glow: a few large soft spots over the flames.
    ParticleSystem* glow = Emitter(fire, "Glow", {0, 0.35f, 0}, 12);
    glow->shape = ParticleSystem::Shape::Sphere;
    glow->shapeRadius = 0.1f;
    glow->startLifetime = MinMaxCurve::TwoConstants(1, 1.6f);
    glow->startSpeed = MinMaxCurve::TwoConstants(0.02f, 0.08f);
    glow->startSize = MinMaxCurve::TwoConstants(1.3f, 1.8f);
    // The peak alpha stays low because these spots are over a unit wide and overlap; a higher
    // value would wash out the flames.
    glow->colorOverLifetime = {{0, Color(kFlame.r, kFlame.g, kFlame.b, 0)}, {0.4f, Color(kFlame.r, kFlame.g, kFlame.b, 0.22f)},
                               {1, Color(kFlame.r, kFlame.g, kFlame.b, 0)}};
    glow->texture = SoftDiscTexture(128, 2.2f);
    glow->maxParticles = 40;

    // The smoke: darker puffs above, growing, slowing and curling, drawn over the flames.
    ParticleSystem* smoke = Emitter(fire, "Smoke", {0, 0.6f, 0}, 13);
    // Alpha blending lets the dark grey dim what lies behind it, which blending that only adds
    // light could not do.
    smoke->blend = ParticleSystem::Blend::Alpha;
    smoke->sortingOrder = 2;
    smoke->startLifetime = MinMaxCurve::TwoConstants(2.5f, 4);
    smoke->startSpeed = MinMaxCurve::TwoConstants(0.3f, 0.55f);
    smoke->startSize = MinMaxCurve::TwoConstants(0.35f, 0.55f);
    smoke->shapeRadius = 0.15f;
    smoke->coneAngle = 12;
    smoke->noiseStrength = 0.35f;
    smoke->drag = 0.8f;
    smoke->gravityModifier = MinMaxCurve::Constant(-0.01f);
    smoke->startColor = kSmoke;
    // A puff born at 0.5 starts at 0.3 and has spread to 1.6 when it dies.
    smoke->sizeOverLifetime = {{0, 0.6f}, {1, 3.2f}};
    smoke->colorOverLifetime = {{0, Color(1, 1, 1, 0)}, {0.2f, Color(1, 1, 1, 0.32f)}, {1, Color(1, 1, 1, 0)}};
    smoke->texture = SoftDiscTexture(64, 1.8f);
    smoke->maxParticles = 120;

    // The embers: small bright sparks flying up and drifting.
    ParticleSystem* embers = Emitter(fire, "Embers", {0, 0.15f, 0}, 14);
    embers->emissionRate = 14;
    embers->startLifetime = MinMaxCurve::TwoConstants(1.4f, 2.8f);
    embers->startSpeed = MinMaxCurve::TwoConstants(0.8f, 1.7f);
    embers->startSize = MinMaxCurve::TwoConstants(0.025f, 0.05f);
    embers->shapeRadius = 0.25f;
    embers->coneAngle = 25;
    embers->noiseStrength = 2.2f;
    embers->drag = 0.7f;
    embers->gravityModifier = MinMaxCurve::Constant(-0.04f);
    embers->startColor = kEmber;
    // These keys tint kEmber rather than replace it: green falls from 0.45 at birth to 0.18 at the
    // end, so a spark reddens as it fades.
    embers->colorOverLifetime = {{0, Color(1, 1, 0.8f, 1)}, {0.7f, Color(1, 0.7f, 0.4f, 1)}, {1, Color(1, 0.4f, 0.2f, 0)}};
    embers->texture = SoftDiscTexture(32, 0.8f);
    embers->maxParticles = 80;

    // Its light on the ground and the stones.
    Object* lightObject = Object::Create("Light", fire);
    lightObject->localPosition = {0, 0.45f, 0};
    auto* light = lightObject->AddComponent<Light>();
    light->color = kFireLight;
    light->intensity = 1.8f;
    light->range = 4.5f;

    // The ground: a lit disc fading out at its edge; the ring of stones round the fire.
    Object* ground = Object::Create("Ground", parent);
    // The quarter turn about X lays the upright plane flat on the ground.
    ground->localRotation = Quat::Euler(90, 0, 0);
    auto* earth = ground->AddComponent<PlaneRenderer>();
    earth->size = {9, 9};
    earth->material.color = kEarth;
    earth->material.texture = SoftDiscTexture(128, 0.7f);
    earth->material.lit = true;
    for (int i = 0; i < 10; ++i) {
        // Ten equal steps of 36 degrees: stone 0 stands at x = 0.6, z = 0, and stone 5 opposite it
        // at x = -0.6. The 10 here must match the loop's limit or the ring gets a gap or an
        // overlap.
        const float a = static_cast<float>(i) * 6.2831853f / 10.f;
        Object* stone = Object::Create("Stone", parent);
        stone->localPosition = {0.6f * std::cos(a), 0.02f, 0.6f * std::sin(a)};
        stone->localScale = {1, 0.6f, 1};
        auto* s = stone->AddComponent<SphereRenderer>();
        // The radius cycles through 0.08, 0.09 and 0.10, so the ring looks less regular without
        // any random numbers.
        s->radius = 0.08f + 0.02f * static_cast<float>(i % 3) / 2.f;
        s->material.color = kStone;
        s->material.lit = true;
    }

    auto* outpost = fire->AddComponent<FireFlamesOutpost>();
    outpost->mainPS = flames;
    outpost->glowPS = glow;
    outpost->smokePS = smoke;
    outpost->embersPS = embers;
    outpost->pointLight = light;
    outpost->pointLightMin = 0.3f;
    outpost->intensity01 = 1;
    fire->AddComponent<ParticleSystemScaler>()->scaleMultiplier = 1;
    return outpost;
}

}  // namespace lv
