// The effects the experiences share: the fire's intensity and lifetimes, the scaler of a
// particle effect, and the headset's interface sounds.
#include "ExperienceFixture.h"
#include "experiences/FireFlamesOutpost.h"
#include "experiences/InteractiveSoundObject.h"
#include "experiences/ParticleSystemScaler.h"
#include "experiences/PlayerSoundEffect.h"
#include "layout/FireLayout.h"
#include "platform/engine/Log.h"
#include "platform/media/SoundSourceComponent.h"
#include "platform/render/Light.h"
#include "platform/render/ParticleSystem.h"

namespace lv::test {
namespace {

// These tests drive the shared effects through their public calls and events, then read the
// resulting component fields, log lines and sound source state. Each test boots the app-wide
// object before it creates any effect, because the components live in that running scene. The fire
// comes from its layout builder, while the scaler and the interface sounds are put together by
// hand with known values. The sound test boots twice, once as a headset and once as a phone, and
// cleans up after each pass.
class EffectsTest : public ExperienceTest {};

TEST_F(EffectsTest, TheFireFollowsItsIntensityFromEmbersOutToFullFlames) {
    Boot();
    FireFlamesOutpost* fire = nullptr;
    {
        BuildScope scope;
        fire = BuildFire(Object::Create("Pit"));
    }
    Light* light = fire->pointLight.Get();
    EXPECT_FLOAT_EQ(fire->originalLightIntensity, 1.8f);
    struct Case {
        float a, flames, glow, smoke, light;
        bool embers;
    };
    // The emission rates are proportional to the intensity, but the light keeps a floor: 0.3 + 1.5
    // × a gives 1.8 at full, 1.05 at half and 0.3 at zero. The embers are switched as a whole
    // object, still on at half and off at zero.
    for (const Case c : {Case{1, 60, 10, 20, 1.8f, true}, Case{0.5f, 30, 5, 10, 1.05f, true}, Case{0, 0, 0, 0, 0.3f, false}}) {
        fire->SetIntensity(c.a);
        EXPECT_FLOAT_EQ(fire->mainPS->emissionRate, c.flames) << c.a;
        EXPECT_FLOAT_EQ(fire->glowPS->emissionRate, c.glow) << c.a;
        EXPECT_FLOAT_EQ(fire->smokePS->emissionRate, c.smoke) << c.a;
        EXPECT_NEAR(light->intensity, c.light, 1e-5f) << c.a;
        EXPECT_EQ(fire->embersPS->GetObject()->ActiveSelf(), c.embers) << c.a;
    }
    // The lifetimes are compared with the stored originals, so switching the extra off must bring
    // back the original value, not a halved or doubled one.
    fire->SetExtraLifetime(true);
    EXPECT_FLOAT_EQ(fire->mainPS->startLifetime.constantMin, 2 * fire->originalLifetimeMin);
    EXPECT_FLOAT_EQ(fire->mainPS->startLifetime.constantMax, 2 * fire->originalLifetimeMax);
    fire->SetExtraLifetime(false);
    EXPECT_FLOAT_EQ(fire->mainPS->startLifetime.constantMax, fire->originalLifetimeMax);
}

TEST_F(EffectsTest, TheScalerScalesConstantsOrRefusesCurvesAndChangesNothing) {
    Boot();
    Object* effect = Object::Create("Effect");
    auto* a = Object::Create("A", effect)->AddComponent<ParticleSystem>();
    auto* b = Object::Create("B", effect)->AddComponent<ParticleSystem>();
    // The values cover a range with two ends, a single constant and a negative number, each of
    // which has to be multiplied.
    a->startSize = MinMaxCurve::TwoConstants(1, 2);
    a->startSpeed = MinMaxCurve::Constant(3);
    a->gravityModifier = MinMaxCurve::Constant(-0.5f);
    b->startSize = MinMaxCurve::Constant(0.5f);
    auto* scaler = effect->AddComponent<ParticleSystemScaler>();
    {
        // A multiplier of 1 logs the attempt but returns false, as there is nothing to scale.
        scaler->scaleMultiplier = 1;
        LogCapture log;
        EXPECT_FALSE(scaler->ApplyScaleMultiplier());
        EXPECT_TRUE(log.Contains("ParticleSystemScaler APPLYING x1"));
    }
    // A curve anywhere: nothing is scaled, and the emitter is named.
    b->startSpeed = MinMaxCurve::Curve({{0, 1}, {1, 2}});
    scaler->scaleMultiplier = 2;
    {
        LogCapture log;
        EXPECT_FALSE(scaler->ApplyScaleMultiplier());
        EXPECT_TRUE(log.Contains(
            "PS::B START SPEED not constant - cannot fully APPLY SCALE (might want to discard current gameobject)"));
        // A is created before B and has only constants, so its unchanged size shows that the curve
        // on B is found before anything is written.
        EXPECT_FLOAT_EQ(a->startSize.constantMax, 2);
        EXPECT_EQ(effect->localScale, Vec3::One());
    }
    b->startSpeed = MinMaxCurve::Constant(1);
    LogCapture log;
    EXPECT_TRUE(scaler->ApplyScaleMultiplier());
    EXPECT_EQ(effect->localScale, (Vec3{2, 2, 2}));
    // Both ends of the range double, from 1–2 to 2–4, and gravity keeps its sign, going from -0.5
    // to -1. Single constants are read back through constantMax.
    EXPECT_FLOAT_EQ(a->startSize.constantMin, 2);
    EXPECT_FLOAT_EQ(a->startSize.constantMax, 4);
    EXPECT_FLOAT_EQ(a->startSpeed.constantMax, 6);
    EXPECT_FLOAT_EQ(a->gravityModifier.constantMax, -1);
    EXPECT_FLOAT_EQ(b->startSize.constantMax, 1);
    EXPECT_TRUE(log.Contains("PS::A applying scale"));
    EXPECT_TRUE(log.Contains("ParticleSystemScaler SUCCESFULLY APPLIED x2"));
}

TEST_F(EffectsTest, TheHeadsetSoundsHighlightsClicksAndPopUpsAndAPhoneNone) {
    for (const bool headset : {true, false}) {
        SCOPED_TRACE(headset ? "headset" : "phone");
        // The device kind is set before Boot, so the whole pass is started as that device.
        vr = headset;
        Boot();
        SoundSourceComponent* source = nullptr;
        PlayerSoundEffect* sounds = nullptr;
        // Each clip is 4410 mono samples at 44100 Hz, or 0.1 s. They are created separately so
        // that the comparison below can tell which one was sounded.
        const auto highlight = SoundClip::FromSamples(std::vector<float>(4410, 0.1f), 44100, 1, "highlight");
        const auto click = SoundClip::FromSamples(std::vector<float>(4410, 0.1f), 44100, 1, "click");
        const auto popUp = SoundClip::FromSamples(std::vector<float>(4410, 0.1f), 44100, 1, "popup");
        {
            BuildScope scope;
            Object* o = Object::Create("InterfaceSounds");
            source = o->AddComponent<SoundSourceComponent>();
            source->Source().SetVolume(0.8f);
            sounds = o->AddComponent<PlayerSoundEffect>();
            sounds->_highlightClip = highlight;
            sounds->_clickClip = click;
            sounds->_popUpClip = popUp;
        }
        // Both volumes follow from the source's 0.8: a highlight plays at half of it, a click at
        // all of it.
        EXPECT_FLOAT_EQ(sounds->HighlightVolume(), 0.4f);
        EXPECT_FLOAT_EQ(sounds->ClickVolume(), 0.8f);
        struct Step {
            std::function<void()> cause;
            SoundClipPtr clip;
            float volume;
        };
        const Step steps[] = {{[] { InteractiveSoundObject::OnHighlight.Invoke(); }, highlight, 0.4f},
                              {[] { InputController::OnClick.Invoke(); }, click, 0.8f},
                              {[] { PopUpController::Instance->Alert("Hello", {}, "OK"); }, popUp, 0.8f}};
        for (const Step& s : steps) {
            source->Source().Stop();
            // Stopping the source and clearing its clip makes sure that what is found afterwards
            // comes from this step's cause and not from the one before.
            source->Source().SetClip(nullptr);
            s.cause();
            EXPECT_EQ(source->Source().IsPlaying(), headset);
            // On the phone the clip has to stay unset, so the comparison must be false there, just
            // as it must be true on the headset.
            EXPECT_EQ(source->Source().Clip() == s.clip, headset);
            if (headset) EXPECT_FLOAT_EQ(source->Source().Volume(), s.volume);
        }
        // A pop-up closing sounds nothing.
        source->Source().Stop();
        // This closes the alert that the last step opened; the source was stopped first, so any
        // playing now would come from the closing.
        PopUpController::Instance->Hide();
        EXPECT_FALSE(source->Source().IsPlaying());
        Clean();
    }
}

}  // namespace
}  // namespace lv::test
