/*
 * Simulates particles on the CPU for the renderer to draw. Each frame Update passes the frame time
 * to Simulate, which ages and moves the living, drops the dead, then spawns what the emission rate
 * has earned. All randomness comes from one generator state, so the number and order of draws
 * decide the outcome for a seed.
 */
#include "platform/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Object.h"
#include "platform/engine/Time.h"
#include "platform/image/ProceduralTextures.h"

namespace lv {

float EvaluatePoints(const std::vector<Vec2>& points, float t) {
    if (points.empty()) return 1;
    if (t <= points.front().x) return points.front().y;
    for (size_t i = 1; i < points.size(); ++i)
        if (t <= points[i].x) {
            // From (0, 0) to (0.5, 1), t = 0.25 gives 0.5. Two points at the same x would divide
            // by zero, so the later one's value is taken.
            const Vec2 a = points[i - 1], b = points[i];
            return b.x > a.x ? LerpF(a.y, b.y, (t - a.x) / (b.x - a.x)) : b.y;
        }
    return points.back().y;
}

float MinMaxCurve::Evaluate(float life, float random) const {
    switch (mode) {
        case Mode::Constant: return constantMax;
        case Mode::TwoConstants: return LerpF(constantMin, constantMax, random);
        case Mode::Curve: return EvaluatePoints(curve, life) * curveMultiplier;
    }
    return 0;
}

void ParticleSystem::Awake() {
    // Xorshift never leaves a zero state, so seed 0 is replaced by 1.
    _state = seed ? seed : 1;
    if (!texture) texture = SoftDiscTexture(64, 1.6f);
    if (playOnAwake) Play();
}

void ParticleSystem::Update() { Simulate(Time::DeltaTime()); }

void ParticleSystem::Play() { _emitting = true; }

void ParticleSystem::Stop() {
    _emitting = false;
    // Drops the fraction of a particle owed, so a later Play starts counting afresh.
    _toEmit = 0;
}

void ParticleSystem::Clear() { _particles.clear(); }

void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count; ++i) Spawn();
}

float ParticleSystem::Random() {
    // xorshift32: cheap and the same on every machine.
    _state ^= _state << 13;
    _state ^= _state >> 17;
    _state ^= _state << 5;
    // 24 bits fit a float exactly, so the result stays below 1.
    return static_cast<float>(_state >> 8) / static_cast<float>(1u << 24);
}

void ParticleSystem::Spawn() {
    // At the cap a birth is dropped, not postponed.
    if (static_cast<int>(_particles.size()) >= maxParticles) return;
    const Object* o = GetObject();
    Particle p;
    p.random = Random();
    Vec3 local, direction;
    if (shape == Shape::Sphere) {
        // A direction evenly over the sphere, a point inside it.
        const float z = Random() * 2 - 1, a = Random() * 6.2831853f, s = std::sqrt(std::max(0.f, 1 - z * z));
        direction = {s * std::cos(a), z, s * std::sin(a)};
        // The cube root spreads points evenly through the volume; a plain random radius would
        // crowd the centre.
        local = direction * (shapeRadius * std::cbrt(Random()));
    } else {
        // The square root does the same for a disc: a quarter of the draws land within half the
        // radius, which holds a quarter of the area.
        const float r = shapeRadius * std::sqrt(Random()), a = Random() * 6.2831853f;
        local = {r * std::cos(a), 0, r * std::sin(a)};
        // Tilted away from the axis by up to the cone's angle, outward where it was born.
        const float tilt = coneAngle * kDeg2Rad * (shapeRadius > 0 ? r / shapeRadius : Random());
        const float b = shapeRadius > 0 && r > 0 ? a : Random() * 6.2831853f;
        direction = {std::sin(tilt) * std::cos(b), std::cos(tilt), std::sin(tilt) * std::sin(b)};
    }
    p.position = o->TransformPoint(local);
    // The direction is rotated but not scaled, so the object's scale moves the birthplace without
    // changing the speed.
    p.velocity = (o->Rotation() * direction) * startSpeed.Evaluate(0, Random());
    p.lifetime = std::max(0.01f, startLifetime.Evaluate(0, Random()));
    p.size = startSize.Evaluate(0, Random());
    const float shade = 1 - colorVariation * Random();
    p.color = {startColor.r * shade, startColor.g * shade, startColor.b * shade, startColor.a};
    _particles.push_back(p);
}

void ParticleSystem::Simulate(float dt) {
    if (dt <= 0) return;
    // Age and move what lives; the dead go (order kept, so draws are stable).
    const Vec3 gravity{0, -9.81f, 0};
    // A power of dt makes the loss independent of frame rate: drag 0.25 keeps 0.5 over half a
    // second.
    const float keep = drag >= 1 ? 1 : std::pow(std::max(drag, 0.f), dt);
    size_t alive = 0;
    for (Particle& p : _particles) {
        p.age += dt;
        if (p.age >= p.lifetime) continue;
        const float life = p.age / p.lifetime;
        p.velocity += gravity * (gravityModifier.Evaluate(life, p.random) * dt);
        if (noiseStrength > 0)
            p.velocity += Vec3{Random() * 2 - 1, Random() * 2 - 1, Random() * 2 - 1} * (noiseStrength * dt);
        p.velocity = p.velocity * keep;
        p.position += p.velocity * dt;
        // Compacts in place; the write index never passes the particle being read.
        _particles[alive++] = p;
    }
    _particles.resize(alive);
    if (!_emitting) return;
    _toEmit += emissionRate * dt;
    const int n = static_cast<int>(_toEmit);
    // Carries the fraction over: at 10 per second and 0.016 s frames, 0.16 accrues each frame and
    // the seventh spawns one.
    _toEmit -= static_cast<float>(n);
    Emit(n);
}

float ParticleSystem::SizeOf(const Particle& p) const {
    return p.size * EvaluatePoints(sizeOverLifetime, p.age / p.lifetime);
}

Color ParticleSystem::ColorOf(const Particle& p) const {
    if (colorOverLifetime.empty()) return p.color;
    const float t = p.age / p.lifetime;
    Color c = colorOverLifetime.back().color;
    if (t <= colorOverLifetime.front().time) c = colorOverLifetime.front().color;
    else
        for (size_t i = 1; i < colorOverLifetime.size(); ++i)
            if (t <= colorOverLifetime[i].time) {
                const ColorKey& a = colorOverLifetime[i - 1];
                const ColorKey& b = colorOverLifetime[i];
                c = Color::Lerp(a.color, b.color, b.time > a.time ? (t - a.time) / (b.time - a.time) : 1);
                break;
            }
    return p.color * c;
}

}  // namespace lv
