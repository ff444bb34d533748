/*
 * Builds the object tree of the body scan and hands it to a Space component. The builder makes
 * sure speech recognition exists, then puts the figure, the scanner and the pain label under one
 * ChapterOne object. Space gets handles to that object, to the scanner's animator and to the pain
 * text, so the tree must be complete before they are stored.
 */
#include "experiences/InteractiveLoader.h"
#include "experiences/Space.h"
#include "layout/ExperienceTemplates.h"
#include "layout/SpeechRecognitionLayout.h"
#include "layout/Widgets.h"
#include "platform/engine/Animator.h"
#include "platform/engine/Object.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/Ui.h"

namespace lv {

namespace {
using namespace widgets;

constexpr float kScale = 0.0025f;  // layout units per metre, three metres ahead
constexpr float kAhead = 3;

// Sizes are in layout units and shrink by kScale, while the position is in the parent's own units:
// the 360 by 1000 figure comes out 0.9 wide and 2.5 high.
Canvas* WorldPanel(Object* parent, const std::string& name, Vec2 size, Vec3 at) {
    Canvas* canvas = Ui::CreateCanvas(name, RenderMode::WorldSpace);
    Object* o = canvas->GetObject();
    o->SetParent(parent);
    Ui::RectOf(o)->SetSizeDelta(size);
    o->localPosition = at;
    o->localScale = {kScale, kScale, kScale};
    return canvas;
}
}  // namespace

// The body scan: a figure three metres ahead, the scanner's beam that sweeps down it (and
// slows to a glow on "Change"), and the label that shows where it hurts.
InteractiveTemplate SpaceTemplate() {
    return {"space", Template("Space", [](Object& root) {
                EnsureSpeechRecognition();
                auto* space = root.AddComponent<lv::Space>();
                space->Id = "space";
                Object* main = Object::Create("ChapterOne", &root);
                const Sizes& m = Metrics();

                Object* figure = WorldPanel(main, "Figure", {360, 1000}, {0, 0.1f, kAhead})->GetObject();
                Image* body = MakeSurface(Ui::Create("Body", figure), Surface::Raised);
                Place(body, {0.2f, 0}, {0.8f, 1});
                body->cornerRadius = 110;
                body->color.a = 0.55f;
                Text* title = Label(figure, "Title", "Body scan", Style::Title);
                Place(title, {0, 1}, {1, 1}, {0, m.gap, 0, m.gap + m.control});

                Object* scanner = Object::Create("Scanner", main);
                Object* beam = WorldPanel(scanner, "Beam", {520, 18}, {0, 1.3f, kAhead - 0.05f})->GetObject();
                Image* line = Ui::Create("Line", beam)->AddComponent<Image>();
                Place(line);
                line->color = ThemeColor(ColorType::secondary, 0.9f);
                line->cornerRadius = 9;
                line->shadowSize = 20;
                auto* anim = scanner->AddComponent<Animator>();
                // Taken as centred on y 0.1, the figure spans -1.15 to 1.35, so the beam turns
                // 0.05 short of each end and runs 0.05 in front of it. The clips find the beam by
                // its name below the animator's object; renaming that child means changing them
                // too.
                const float top = 1.3f, bottom = -1.1f, z = kAhead - 0.05f;
                anim->AddClip(AnimationClip("Scan", 8, true).Move("Beam", {{0, {0, top, z}}, {4, {0, bottom, z}}, {8, {0, top, z}}}));
                // The scale keys give the whole local scale, so x and z repeat kScale. The beam
                // starts four times as thick, 18 * 0.01 = 0.18, and thins to 0.045 while it rises.
                anim->AddClip(AnimationClip("Release", 3, true)
                                  .Move("Beam", {{0, {0, bottom, z}}, {3, {0, top, z}}})
                                  .Scale("Beam", {{0, {kScale, kScale * 4, kScale}}, {3, {kScale, kScale, kScale}}}));
                anim->AddTransition({.from = "Scan", .to = "Release", .trigger = "Change"});
                scanner->SetActive(false);

                Canvas* label = WorldPanel(main, "PainLabel", {700, 190}, {0, -0.95f, kAhead - 0.4f});
                Object* labelRoot = label->GetObject();
                Place(Panel(labelRoot, "Panel", Surface::Dialog), {0, 0}, {1, 1});
                Text* caption = Label(labelRoot, "Caption", "Where it hurts", Style::Caption, TextAnchor::MiddleCenter,
                                      ColorType::light, true);
                Place(caption, {0, 0.62f}, {1, 1}, {m.pad, 0, -m.pad, -m.gap});
                Text* pain = Label(labelRoot, "Pain", "", Style::Title);
                pain->ellipsis = true;
                Place(pain, {0, 0}, {1, 0.65f}, {m.pad, m.gap, -m.pad, 0});
                labelRoot->SetActive(false);

                space->_chapterOne = {Handle<Object>(main), Handle<Animator>(anim), Handle<Text>(pain)};
                // The scanner and the label carry inactive flags of their own, so switching the
                // chapter on does not show them yet.
                main->SetActive(false);
            })};
}

}  // namespace lv
