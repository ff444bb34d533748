// The particle emitter's simulation: how many it emits, how long they live, where they go
// and how they look over their lives, on the simulated clock.
#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/engine/Object.h"
#include "platform/engine/Template.h"
#include "platform/engine/Time.h"
#include "platform/render/ParticleSystem.h"

using namespace lv;

namespace {

class ParticleSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Reset();
        Time::UseSimulated(1.f / 60.f);
    }
    void TearDown() override { Engine::Reset(); }
    static ParticleSystem* Make(Vec3 at = {}, bool play = true) {
        BuildScope scope;  // set up before it wakes
        Object* o = Object::Create("Emitter");
        o->localPosition = at;
        auto* ps = o->AddComponent<ParticleSystem>();
        ps->startLifetime = MinMaxCurve::TwoConstants(1.5f, 2.f);
        ps->emissionRate = 30;
        ps->playOnAwake = play;
        return ps;
    }
};

TEST_F(ParticleSystemTest, EmitsAtItsRateLivesItsLifetimeAndDiesOutWhenStopped) {
    ParticleSystem* ps = Make();
    Engine::RunFor(1);
    EXPECT_NEAR(static_cast<double>(ps->ParticleCount()), 30, 1);
    ps->emissionRate = 0;  // a fire at intensity 0 emits nothing more
    Engine::RunFor(0.4);
    EXPECT_NEAR(static_cast<double>(ps->ParticleCount()), 30, 1);  // all younger than 1.5 s
    Engine::RunFor(1.7);
    EXPECT_EQ(ps->ParticleCount(), 0u);  // all older than 2 s
    ps->emissionRate = 30;
    ps->Stop();
    Engine::RunFor(1);
    EXPECT_EQ(ps->ParticleCount(), 0u);
    ps->maxParticles = 10;
    ps->Play();
    Engine::RunFor(1);
    EXPECT_EQ(ps->ParticleCount(), 10u);
}

TEST_F(ParticleSystemTest, ParticlesFlyUpTheConeAndGravityBendsThem) {
    ParticleSystem* ps = Make({0, 1, 5}, false);
    ps->shapeRadius = 0.2f;
    ps->coneAngle = 10;
    ps->startSpeed = MinMaxCurve::Constant(1);
    Engine::Frame();
    ps->Emit(50);
    for (const Particle& p : ps->Particles()) {
        EXPECT_NEAR(p.position.y, 1, 1e-5f);
        EXPECT_LE(Vec3::Distance(p.position, {0, 1, 5}), 0.2f + 1e-5f);
        EXPECT_GT(p.velocity.y, 0.98f);  // within 10° of straight up
    }
    ps->gravityModifier = MinMaxCurve::Constant(1);
    Engine::RunFor(0.5);
    for (const Particle& p : ps->Particles()) EXPECT_LT(p.velocity.y, 1 - 9.81f * 0.45f);
    // A negative modifier makes them rise faster (smoke, embers).
    ps->Clear();
    ps->gravityModifier = MinMaxCurve::Constant(-0.1f);
    ps->Emit(5);
    Engine::RunFor(0.5);
    for (const Particle& p : ps->Particles()) EXPECT_GT(p.velocity.y, 1.4f);
}

TEST_F(ParticleSystemTest, SizeAndColourFollowTheirCurvesOverLife) {
    ParticleSystem* ps = Make({}, false);
    ps->startLifetime = MinMaxCurve::Constant(2);
    ps->startSize = MinMaxCurve::Constant(0.5f);
    ps->startColor = Color(1, 0.5f, 0, 1);
    ps->sizeOverLifetime = {{0, 0}, {0.5f, 1}, {1, 0}};
    ps->colorOverLifetime = {{0, Color(1, 1, 1, 0)}, {0.25f, Color(1, 1, 1, 1)}, {1, Color(0.5f, 0.5f, 0.5f, 0)}};
    Engine::Frame();
    ps->Emit(1);
    const Particle& p = ps->Particles().front();
    EXPECT_FLOAT_EQ(ps->SizeOf(p), 0);
    EXPECT_FLOAT_EQ(ps->ColorOf(p).a, 0);
    ps->Simulate(1);  // half its life
    EXPECT_FLOAT_EQ(ps->SizeOf(ps->Particles().front()), 0.5f);
    const Color c = ps->ColorOf(ps->Particles().front());
    // A third of the way from the key at 0.25 (white) to the last one (grey, clear).
    EXPECT_NEAR(c.r, 1 - 0.5f / 3, 1e-5f);
    EXPECT_NEAR(c.g, 0.5f * (1 - 0.5f / 3), 1e-5f);
    EXPECT_NEAR(c.a, 1 - 1.f / 3, 1e-5f);
}

TEST_F(ParticleSystemTest, TheCurveKindsEvaluateAndTheSameSeedGivesTheSameFire) {
    EXPECT_FLOAT_EQ(MinMaxCurve::Constant(3).Evaluate(0.7f, 0.9f), 3);
    EXPECT_FLOAT_EQ(MinMaxCurve::TwoConstants(1, 3).Evaluate(0.7f, 0.25f), 1.5f);
    EXPECT_FLOAT_EQ(MinMaxCurve::Curve({{0, 1}, {1, 3}}, 2).Evaluate(0.5f, 0.9f), 4);
    EXPECT_TRUE(MinMaxCurve::TwoConstants(1, 3).IsConstantOrPair());
    EXPECT_FALSE(MinMaxCurve::Curve({{0, 1}}).IsConstantOrPair());
    ParticleSystem* a = Make();
    ParticleSystem* b = Make();
    a->noiseStrength = b->noiseStrength = 2;
    Engine::RunFor(1);
    ASSERT_EQ(a->ParticleCount(), b->ParticleCount());
    for (size_t i = 0; i < a->ParticleCount(); ++i) EXPECT_EQ(a->Particles()[i].position, b->Particles()[i].position);
}

}  // namespace
