/*
 * Builds the breathing guide as layers around one shared centre and hands the moving parts to
 * BreathGuide through its fields. Siblings draw in creation order, so the ground comes first, then
 * the disc, the ring with its arcs and notch, and the instruction on top. The sizes derive from
 * the track diameter and the arc width, which keeps the layers aligned when either changes. Theme
 * colours are read during the build, so the brand must be published beforehand.
 */
#include "layout/BreathGuideLayout.h"

#include "experiences/BreathGuide.h"
#include "experiences/BreathGuideNotch.h"
#include "layout/Widgets.h"
#include "platform/engine/Object.h"
#include "platform/image/ProceduralTextures.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/Ui.h"
#include "shell/BrandManager.h"

namespace lv {

namespace {
using namespace widgets;

constexpr float kTrack = 640;   // the circle the notch runs on (diameter, canvas units)
constexpr float kArc = 52;      // width of the arcs of breath
// The ring spans diameters 588 to 692, so this is 588 / 692, about 0.85, and the 640 track runs
// along the middle of the arcs.
constexpr float kInner = (kTrack - kArc) / (kTrack + kArc);  // the arc ring's inner radius, as a fraction

// The inner radius is a fraction of the outer one, so the 512-pixel texture keeps the right
// proportions when drawn 692 units wide.
Image* Ring(Object* parent, const std::string& name, float alpha) {
    Object* o = Ui::Create(name, parent);
    Place(o, {0.5f, 0.5f}, {0.5f, 0.5f}, Centred({kTrack + kArc, kTrack + kArc}));
    auto* image = o->AddComponent<Image>();
    image->texture = RingTexture(512, kInner);
    image->color = ThemeColor(ColorType::light, alpha);
    image->raycastTarget = false;
    return image;
}
}  // namespace

BreathGuide* BuildBreathGuide(Object* parent) {
    const bool vr = BrandManager::IsVR();
    Canvas* canvas = Ui::CreateCanvas("BreathGuideCanvas", vr ? RenderMode::WorldSpace : RenderMode::ScreenSpaceOverlay);
    Object* root = canvas->GetObject();
    root->SetParent(parent);
    if (vr) {
        // Scaled by 0.0013, the canvas measures 1.3 x 1.43 units in the parent's space.
        Ui::RectOf(root)->SetSizeDelta({1000, 1100});
        root->localPosition = {0, -0.15f, 2.4f};
        root->localScale = {0.0013f, 0.0013f, 0.0013f};
    } else {
        canvas->SetScaleMode(ScaleMode::ScaleWithScreenSize);
        canvas->SetReferenceResolution({1080, 1920});
    }
    // The guide runs while its canvas is shown.
    auto* guide = root->AddComponent<BreathGuide>();
    // The phone's guide is anchored at 55% of the screen height, slightly above the middle; the
    // headset's fills its canvas exactly.
    Object* guideObject = Group(root, "Guide", {0.5f, vr ? 0.5f : 0.55f}, {0.5f, vr ? 0.5f : 0.55f}, Centred({1000, 1100}));

    // A dark round ground, so the guide reads over any picture.
    Object* ground = Ui::Create("Ground", guideObject);
    // 692 + 120 gives 812 units, a margin of 60 around the ring; the corner radius of 406 is half
    // of that, which turns the square into a circle.
    Place(ground, {0.5f, 0.55f}, {0.5f, 0.55f}, Centred({kTrack + kArc + 120, kTrack + kArc + 120}));
    auto* groundImage = ground->AddComponent<Image>();
    groundImage->color = ThemeColor(ColorType::dark, 0.55f);
    groundImage->cornerRadius = (kTrack + kArc + 120) / 2;
    groundImage->raycastTarget = false;

    // The disc that grows with the breath in.
    Object* disc = Ui::Create("Background", guideObject);
    // At its built size the disc is 536 wide, leaving 26 units on each side before the ring's
    // inner edge at 588.
    Place(disc, {0.5f, 0.55f}, {0.5f, 0.55f}, Centred({kTrack - 2 * kArc, kTrack - 2 * kArc}));
    auto* discImage = disc->AddComponent<Image>();
    discImage->texture = SoftDiscTexture(256, 0.35f);
    discImage->color = ThemeColor(ColorType::primary, 0.35f);
    discImage->raycastTarget = false;
    guide->_background = disc;

    // The track, the arcs over it, the notch on it.
    Object* circle = Group(guideObject, "Circle", {0.5f, 0.55f}, {0.5f, 0.55f}, Centred({kTrack + kArc, kTrack + kArc}));
    Ring(circle, "Ring", 0.14f);
    Object* meter = Group(circle, "Meter");
    guide->_meterContainer = meter;
    // The builder sets no colour, since one template serves both kinds of arc and the guide holds
    // their colours separately. Stretching over the meter gives an arc the same 692 square and
    // inner radius as the faint ring, so it covers that ring exactly while filling clockwise from
    // the top.
    guide->_meterPrefab = Template("BreathArc", [](Object& arc) {
        auto* rt = Ui::RectOf(&arc);
        rt->Stretch();
        auto* image = arc.AddComponent<Image>();
        image->texture = RingTexture(512, kInner);
        image->type = ImageType::Filled;
        image->fillMethod = FillMethod::Radial360;
        image->fillOrigin = FillOrigin::Top;
        image->fillClockwise = true;
        image->raycastTarget = false;
    });
    // Exactly the track's diameter, without the arc width, so half this group's width is the
    // radius of the arcs' middle line.
    Object* track = Group(circle, "Track", {0.5f, 0.5f}, {0.5f, 0.5f}, Centred({kTrack, kTrack}));
    Object* notch = Ui::Create("Notch", track);
    // 92 units long across a 52-unit arc, the notch sticks out 20 at either side; the corner
    // radius of 11, half its width, rounds the ends.
    Ui::RectOf(notch)->SetSizeDelta({22, kArc + 40});
    auto* notchImage = notch->AddComponent<Image>();
    notchImage->color = ThemeColor(ColorType::light);
    notchImage->cornerRadius = 11;
    notchImage->shadowSize = 12;
    notchImage->raycastTarget = false;
    guide->_cursor = notch->AddComponent<BreathGuideNotch>();

    Text* text = Label(guideObject, "Text", "Hold", Style::Display);
    Place(text, {0.5f, 0.55f}, {0.5f, 0.55f}, Centred({kTrack - 2 * kArc, 160}));
    guide->_text = text;

    // The breath heard now, with the mark the current phase asks for.
    Object* level = Panel(guideObject, "Level", Surface::Field);
    // Shifted 30 to the right, the bar runs from -230 to 290 about the centre. The microphone icon
    // below covers -292 to -248, so the pair looks centred with a gap of 18 between them.
    Place(level, {0.5f, 0}, {0.5f, 0}, Centred({520, 36}, {30, 40}));
    Object* fill = Ui::Create("Fill", level);
    Place(fill);
    auto* fillImage = fill->AddComponent<Image>();
    fillImage->type = ImageType::Filled;
    fillImage->fillMethod = FillMethod::Horizontal;
    fillImage->color = ThemeColor(ColorType::primary);
    fillImage->raycastTarget = false;
    fillImage->SetFillAmount(0);
    guide->_level = fillImage;
    Object* mark = Ui::Create("Threshold", level);
    // Both horizontal anchors sit at 0.2, so the mark starts 104 units along the 520-unit bar. It
    // is 6 wide and reaches 8 beyond the bar above and below; moving it means changing both
    // anchors together.
    Place(mark, {0.2f, 0}, {0.2f, 1}, {-3, -8, 3, 8});
    auto* markImage = mark->AddComponent<Image>();
    markImage->color = ThemeColor(ColorType::light);
    markImage->raycastTarget = false;
    guide->_levelThreshold = mark;
    Place(IconGlyph(guideObject, "MicIcon", Icon::Voice, 44, ColorType::light), {0.5f, 0}, {0.5f, 0},
          Centred({44, 44}, {-270, 40}));

    guide->_inhaleColor = ThemeColor(ColorType::primary);
    guide->_exhaleColor = ThemeColor(ColorType::secondary);
    root->SetActive(false);
    return guide;
}

}  // namespace lv
