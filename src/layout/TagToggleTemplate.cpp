#include "layout/CatalogueTemplates.h"
#include "layout/Widgets.h"
#include "menus/TagToggle.h"
#include "platform/engine/Template.h"
#include "platform/image/Texture.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/Ui.h"
#include "store/RatioImage.h"

namespace lv {

using namespace widgets;

namespace {
// A texture of one theme colour: the switch tints its fill white with its own alpha, so the
// colour comes from the texture.
TexturePtr Swatch(ColorType c) {
    const Color color = ThemeColor(c);
    const auto byte = [](float v) { return static_cast<uint32_t>(Clamp01(v) * 255.f + 0.5f); };
    return Texture::Solid(4, 4, (byte(color.r) << 24) | (byte(color.g) << 16) | (byte(color.b) << 8) | 0xffu);
}
}  // namespace

// A row of the filter list: the tag's icon (when it has one), its name, and at the right a
// switch whose knob slides along an accent fill; the whole row is the switch's click area.
TagToggle* BuildTagToggle(Object& root) {
    const Sizes& m = Metrics();
    Ui::RectOf(&root);
    auto* tag = root.AddComponent<TagToggle>();
    MakeSurface(&root, Surface::Raised);
    auto* toggle = root.AddComponent<Toggle>();
    StateLayer(&root, toggle, m.radiusLarge * 0.75f);
    tag->toggle = toggle;
    tag->knobOnColor = ThemeColor(ColorType::light);

    const float icon = m.icon * 1.2f, trackH = m.control * 0.45f, trackW = trackH * 1.9f;
    Object* frame = Group(&root, "IconFrame", {0, 0.5f}, {0, 0.5f}, Centred({icon, icon}, {Space(2.5f) + icon / 2, 0}));
    frame->AddComponent<RectMask>()->cornerRadius = m.radiusSmall / 2;
    tag->icon = Picture(frame, "Icon", AspectMode::EnvelopeParent);

    // The switch draws its label's colour itself (faded while off), so the label takes
    // size and font from the theme, not its colour: a theming pass must not undo the fade.
    Text* label = UnthemedLabel(&root, "Label", "", Style::Body, TextAnchor::MiddleLeft);
    label->wrap = false;
    label->ellipsis = true;
    Place(label, {0, 0}, {1, 1}, {Space(4) + icon, 0, -(Space(5) + trackW), 0});
    tag->label = label;

    // Track with the fill shown while on; the knob slides inside an area inset by half its
    // size, so it stays on the track at both ends.
    Object* track = Group(&root, "Track", {1, 0.5f}, {1, 0.5f}, Centred({trackW, trackH}, {-Space(3) - trackW / 2, 0}));
    auto* trackImage = track->AddComponent<Image>();
    trackImage->color = SurfaceColor(Surface::Field);
    trackImage->cornerRadius = trackH;
    trackImage->raycastTarget = false;
    Object* fill = Group(track, "OnFill");
    auto* fillImage = fill->AddComponent<Image>();
    fillImage->texture = Swatch(ColorType::primary);
    fillImage->cornerRadius = trackH;
    fillImage->raycastTarget = false;
    tag->onFill = fillImage;
    const float knob = trackH - Space(1);
    Object* slide = Group(track, "SlideArea", {0, 0}, {1, 1}, {trackH / 2, 0, -trackH / 2, 0});
    // The switch draws the knob's colour itself (it turns to knobOnColor while on).
    tag->knob = Knob(slide, "Knob", knob, {0, 0.5f}, {0, 0}, false);
    return tag;
}

void RegisterTagToggleTemplate() {
    Template::Register(kTagToggleTemplate, [](Object& root) { BuildTagToggle(root); });
}

}  // namespace lv
