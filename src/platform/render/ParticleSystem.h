#pragma once
// A particle emitter drawn as camera-facing sprites: flames, glow, smoke, embers, sparks.
// Particles are born at the emitter's shape at `emissionRate` per second (or by Emit), live
// a lifetime picked from `startLifetime`, move with their start speed along the shape's
// direction, fall (or rise, with a negative modifier) with gravity, wander with the noise,
// and take their size and colour over life from the curves. They live in world space: a
// moving emitter leaves them behind. The object's place, turn and scale set the shape;
// sizes and speeds are metres as given. Deterministic for a given seed.
//
//   auto* flames = fire->AddComponent<ParticleSystem>();
//   flames->emissionRate = 60;
//   flames->startLifetime = MinMaxCurve::TwoConstants(0.6f, 1.1f);
//   flames->startSpeed = MinMaxCurve::TwoConstants(0.4f, 0.8f);
//   flames->startSize = MinMaxCurve::TwoConstants(0.25f, 0.4f);
//   flames->startColor = {1, 0.6f, 0.2f, 1};
//   flames->sizeOverLifetime = {{0, 0.6f}, {0.3f, 1}, {1, 0}};
#include <cstdint>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/image/Texture.h"
#include "platform/render/SceneRenderers.h"

namespace lv {

// A value that is one constant, a random pick between two constants, or a curve over the
// particle's life (0 at birth, 1 at death; straight lines between its points) times a
// multiplier.
struct MinMaxCurve {
    enum class Mode : uint8_t { Constant, TwoConstants, Curve };
    Mode mode = Mode::Constant;
    float constantMin = 0;
    float constantMax = 0;  // the value of a Constant
    std::vector<Vec2> curve;  // (life fraction, value)
    float curveMultiplier = 1;

    static MinMaxCurve Constant(float value) { return {Mode::Constant, value, value, {}, 1}; }
    static MinMaxCurve TwoConstants(float min, float max) { return {Mode::TwoConstants, min, max, {}, 1}; }
    static MinMaxCurve Curve(std::vector<Vec2> points, float multiplier = 1) {
        return {Mode::Curve, 0, 0, std::move(points), multiplier};
    }
    // `random` (0..1) picks between the two constants; `life` reads the curve.
    float Evaluate(float life, float random) const;
    bool IsConstantOrPair() const { return mode != Mode::Curve; }
};

// Straight lines between (time, value) points, holding the ends; 1 without points.
float EvaluatePoints(const std::vector<Vec2>& points, float t);

struct Particle {
    Vec3 position;
    Vec3 velocity;
    float age = 0;
    float lifetime = 1;
    float size = 1;    // start size (world units)
    float random = 0;  // the particle's own random value, 0..1
    Color color;       // start colour
};

class ParticleSystem : public SceneMesh {
public:
    enum class Shape : uint8_t { Sphere, Cone };
    enum class Blend : uint8_t { Alpha, Additive };

    MeshKind Kind() const override { return MeshKind::Particles; }

    bool playOnAwake = true;
    float emissionRate = 10;  // particles per second
    int maxParticles = 1000;
    MinMaxCurve startLifetime = MinMaxCurve::TwoConstants(1, 2);
    MinMaxCurve startSpeed = MinMaxCurve::Constant(1);
    MinMaxCurve startSize = MinMaxCurve::Constant(0.2f);
    MinMaxCurve gravityModifier = MinMaxCurve::Constant(0);  // × 9.81 m/s² downward
    Color startColor = Color::White();
    // Each particle's colour varies in brightness by up to this much (0..1).
    float colorVariation = 0;
    // Born in a sphere of `shapeRadius` flying outward, or on a disc of that radius in the
    // object's x-z plane flying up its y axis within `coneAngle` degrees.
    Shape shape = Shape::Cone;
    float shapeRadius = 0.1f;
    float coneAngle = 15;
    // Random changes of velocity, metres per second per second (flames flicker, smoke curls).
    float noiseStrength = 0;
    // Velocity kept per second (1: none lost; smoke slows down).
    float drag = 1;
    // Multipliers over life: size, and colour (alpha fades) times the start colour.
    std::vector<Vec2> sizeOverLifetime;
    struct ColorKey {
        float time;
        Color color;
    };
    std::vector<ColorKey> colorOverLifetime;
    Blend blend = Blend::Additive;
    TexturePtr texture;  // null: a soft round spot
    uint32_t seed = 1;

    void Play();
    // Stops emitting; the living particles live out their lives.
    void Stop();
    void Clear();
    void Emit(int count);
    bool IsEmitting() const { return _emitting; }
    size_t ParticleCount() const { return _particles.size(); }
    const std::vector<Particle>& Particles() const { return _particles; }

    // Advances the particles by `dt` seconds (every frame by the frame time).
    void Simulate(float dt);

    // What the renderer draws for a particle.
    float SizeOf(const Particle& p) const;
    Color ColorOf(const Particle& p) const;

protected:
    void Awake() override;
    void Update() override;

private:
    float Random();
    void Spawn();

    std::vector<Particle> _particles;
    bool _emitting = false;
    float _toEmit = 0;
    uint32_t _state = 1;
};

}  // namespace lv
