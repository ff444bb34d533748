/*
 * Builds the stage for the orb ritual: a big ball, a small orb with words on it, and the marker
 * points the orb travels between. Everything visible hangs from "ChapterTwo", which is left
 * inactive, while the InnerStrength component sits on the root above it. Glow makes the discs,
 * Sparkles the particle systems and Point the markers. The template then stores handles to these
 * in SmallOrb and in the ritual's _chapterTwo, so objects have to exist before the wiring at the
 * end.
 */
#include <string>

#include "experiences/InnerStrength.h"
#include "experiences/InteractiveLoader.h"
#include "experiences/SmallOrb.h"
#include "input/FollowCameraExtension.h"
#include "layout/ExperienceTemplates.h"
#include "layout/SpeechRecognitionLayout.h"
#include "layout/Widgets.h"
#include "platform/engine/Animator.h"
#include "platform/engine/Object.h"
#include "platform/image/ProceduralTextures.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/Ui.h"

namespace lv {

namespace {
using namespace widgets;

// Used for the ball, the burst and the last throw point, so that the throw ends, and the burst
// sits, exactly where the ball is. All three are children of the same object; moving one to
// another parent would break the match.
const Vec3 kBall{0, 1.7f, 7.5f};
// The body starts at kHidden, below and in front of the viewer. Both values also feed the show
// positions, and kPresented is the first throw point too.
const Vec3 kHidden{0, -1.6f, 1.8f}, kPresented{0, -0.32f, 1.5f};

// A round glowing disc facing the viewer: the orb, the big ball.
Canvas* Glow(Object* parent, const std::string& name, float diameter, float scale, Color color) {
    // The canvas is laid out in its own units and shrunk by scale, so its width in the scene is
    // diameter times scale: 800 at 0.004 gives 3.2, and 300 at 0.001 gives 0.3.
    Canvas* canvas = Ui::CreateCanvas(name, RenderMode::WorldSpace);
    Object* o = canvas->GetObject();
    o->SetParent(parent);
    Ui::RectOf(o)->SetSizeDelta({diameter, diameter});
    o->localScale = {scale, scale, scale};
    Image* disc = Ui::Create("Disc", o)->AddComponent<Image>();
    Place(disc);
    disc->color = color;
    // A corner radius of half the side turns the square image into a circle.
    disc->cornerRadius = diameter / 2;
    disc->shadowSize = diameter / 6;
    disc->shadowAlpha = 0.35f;
    LookAtCamera(o);
    return canvas;
}

// Gives common defaults for a spherical emitter; callers override single values on the returned
// system, as the halo does with its start size and colour.
ParticleSystem* Sparkles(Object* parent, const std::string& name, float radius, float rate, uint32_t seed) {
    Object* o = Object::Create(name, parent);
    auto* ps = o->AddComponent<ParticleSystem>();
    ps->shape = ParticleSystem::Shape::Sphere;
    ps->shapeRadius = radius;
    ps->emissionRate = rate;
    ps->startLifetime = MinMaxCurve::TwoConstants(0.6f, 1.4f);
    ps->startSpeed = MinMaxCurve::TwoConstants(0.1f, 0.5f);
    ps->startSize = MinMaxCurve::TwoConstants(0.04f, 0.12f);
    ps->sizeOverLifetime = {{0, 0.4f}, {0.3f, 1}, {1, 0}};
    ps->texture = SoftDiscTexture(64, 1.3f);
    ps->seed = seed;
    ps->sortingOrder = 2;
    return ps;
}

Object* Point(Object* parent, const std::string& name, Vec3 at) {
    Object* p = Object::Create(name, parent);
    p->localPosition = at;
    return p;
}
}  // namespace

// The orb ritual: the big ball far ahead, the small orb rising in front of the viewer with
// the spoken words on it, thrown in two curves into the ball; five colours of the theme.
InteractiveTemplate InnerStrengthTemplate() {
    return {"strength", Template("InnerStrength", [](Object& root) {
                EnsureSpeechRecognition();
                auto* ritual = root.AddComponent<InnerStrength>();
                ritual->Id = "strength";
                Object* main = Object::Create("ChapterTwo", &root);
                const Color primary = ThemeColor(ColorType::primary), secondary = ThemeColor(ColorType::secondary),
                            light = ThemeColor(ColorType::light);
                ritual->_chapterTwo.Colors = {primary, secondary, Color::Lerp(primary, light, 0.45f),
                                              Color::Lerp(secondary, light, 0.45f), Color::Lerp(primary, secondary, 0.5f)};

                // The big ball grows a little with every orb it takes, and glows at the end.
                Object* ball = Point(main, "BigBall", kBall);
                // The ball's radius is 1.6, so the halo's sphere of 1.9 and the final sparkles'
                // 2.2 both reach outside the disc instead of being buried in it.
                Glow(ball, "Ball", 800, 0.004f, Color::Lerp(secondary, light, 0.3f));
                ParticleSystem* halo = Sparkles(ball, "Halo", 1.9f, 30, 30);
                halo->startColor = Color::Lerp(secondary, light, 0.6f);
                halo->startSize = MinMaxCurve::TwoConstants(0.1f, 0.25f);
                auto* ballAnim = ball->AddComponent<Animator>();
                // Makes Passes + 2 clips: Stage0 is the ball at rest, and Passes + 1 growth steps
                // follow it.
                for (int k = 0; k <= InnerStrength::Passes + 1; ++k) {
                    // A stage must begin at the size where the one before it ended, or the ball
                    // would jump. For k = 2 it starts at 1.12, swells to about 1.34 at half a
                    // second and settles at 1.24. Stage0 has no predecessor, so it starts from 1.
                    const float s = 1 + 0.12f * static_cast<float>(k), before = k ? 1 + 0.12f * static_cast<float>(k - 1) : 1;
                    ballAnim->AddClip(AnimationClip("Stage" + std::to_string(k), 1.5f)
                                          .Scale("", {{0, {before, before, before}}, {0.5f, {s * 1.08f, s * 1.08f, s * 1.08f}},
                                                      {1.5f, {s, s, s}}}));
                    // One "Next" trigger moves the ball on by a single stage. Stage names are the
                    // link between clips and transitions, so both must be spelled the same way.
                    // The last stage has no way out, and the ball stays at its largest.
                    if (k) ballAnim->AddTransition({.from = "Stage" + std::to_string(k - 1), .to = "Stage" + std::to_string(k), .trigger = "Next"});
                }
                // As a child of the ball, the effect grows along with its stages.
                Object* effect = Object::Create("FinalEffect", ball);
                Sparkles(effect, "Sparkles", 2.2f, 60, 31)->startColor = light;
                effect->SetActive(false);

                // The orb, and the points it moves between.
                Object* orbRoot = Object::Create("Orb", main);
                auto* orb = orbRoot->AddComponent<SmallOrb>();
                // The body that moves: the disc with the words (scaled to layout units), its
                // glow and its trail beside it at the world's scale.
                Object* body = Point(orbRoot, "Body", kHidden);
                Object* sphere = Glow(body, "Sphere", 300, 0.001f, light)->GetObject();
                Text* words = Label(sphere, "Words", "", Style::Title, TextAnchor::MiddleCenter, ColorType::dark);
                // The text box is the middle 240 by 180 units of the 300-unit disc. Its half
                // diagonal is 150, the disc's radius, so the corners just touch the circle and no
                // word sticks out.
                Place(words, {0.1f, 0.2f}, {0.9f, 0.8f});
                words->ellipsis = true;
                // The orb's glow, in the pass's colour.
                ParticleSystem* glow = Sparkles(body, "Glow", 0.16f, 60, 32);
                glow->startSize = MinMaxCurve::TwoConstants(0.12f, 0.26f);
                glow->startSpeed = MinMaxCurve::TwoConstants(0.02f, 0.12f);
                // The trail hangs from the body and so travels with it, unlike the burst, which
                // stays at the ball.
                Object* trail = Object::Create("Trail", body);
                ParticleSystem* trailPs = Sparkles(trail, "Sparks", 0.06f, 80, 33);
                trail->SetActive(false);
                Object* burst = Point(main, "Burst", kBall);
                ParticleSystem* burstPs = Sparkles(burst, "Sparks", 0.8f, 200, 34);
                burst->SetActive(false);
                orb->_orb = Handle<Object>(body);
                orb->_speechText = Handle<Text>(words);
                orb->_particles = Handle<Object>(trail);
                orb->_explosion = Handle<Object>(burst);
                orb->_particleSystems = {Handle<ParticleSystem>(glow), Handle<ParticleSystem>(trailPs), Handle<ParticleSystem>(burstPs)};
                orb->_showPositions = {Handle<Object>(Point(main, "Hidden", kHidden)), Handle<Object>(Point(main, "Presented", kPresented))};
                // The path starts where the orb is presented, so that it doesn't jump when thrown.
                // It swings out to the right, as far as x = 1.1, and comes back to the middle at
                // the ball.
                const Vec3 throwPoints[] = {kPresented, {0, 1.4f, 2.6f}, {0.9f, 1.1f, 4.2f}, {1.1f, 1.7f, 6.0f}, kBall};
                for (int i = 0; i < 5; ++i)
                    orb->_throwPositions.emplace_back(Point(main, "Throw" + std::to_string(i), throwPoints[i]));
                // Only the body is switched off; SmallOrb sits on its parent and is not disabled
                // by this.
                body->SetActive(false);

                ritual->_chapterTwo.Main = Handle<Object>(main);
                ritual->_chapterTwo.BigBallAnimator = Handle<Animator>(ballAnim);
                ritual->_chapterTwo.SmallOrb = Handle<SmallOrb>(orb);
                ritual->_chapterTwo.FinalEffect = Handle<Object>(effect);
                // Hides the whole stage in one go, but leaves the ritual component on the root
                // active so that it can show the stage through its Main handle.
                main->SetActive(false);
            })};
}

}  // namespace lv
