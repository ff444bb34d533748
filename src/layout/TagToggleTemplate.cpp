#include "layout/CatalogueTemplates.h"
#include "layout/PictureParts.h"
#include "layout/PopUpParts.h"
#include "menus/TagToggle.h"
#include "platform/engine/Template.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/Ui.h"
#include "shell/BrandManager.h"
#include "shell/UI_Image.h"
#include "store/RatioImage.h"

namespace lv {

using namespace UiConfiguration;
using namespace popup_parts;

namespace {
constexpr float kKnobSize = 36;
}

TagToggle* BuildTagToggle(Object& root) {
    Ui::RectOf(&root);
    auto* tag = root.AddComponent<TagToggle>();
    auto* background = root.AddComponent<Image>();
    auto* themed = root.AddComponent<UI_Image>();
    themed->colorType = ColorType::dark;
    themed->colorAlpha = 0.6f;
    auto* toggle = root.AddComponent<Toggle>();
    toggle->targetGraphic = background;
    tag->toggle = toggle;
    tag->knobOnColor = BrandManager::CurrentUIConfig().ColorOf(ColorType::primary).value_or(Color(0.2f, 0.6f, 1.f));

    tag->icon = picture_parts::AspectPicture(&root, "Icon", AspectMode::FitInParent, {0.02f, 0.15f}, {0.18f, 0.85f});

    // The switch draws its label's colour itself (faded while off), so the label takes only
    // size and font from the theme: a theming pass must not undo the fade.
    Object* labelObject = Ui::Create("Label", &root);
    Place(labelObject, {0.21f, 0}, {0.7f, 1});
    auto* label = labelObject->AddComponent<Text>();
    label->alignment = TextAnchor::MiddleLeft;
    label->raycastTarget = false;
    const UIConfig& theme = BrandManager::CurrentUIConfig();
    if (auto size = theme.TextSizeOf(BrandManager::IsVR() ? SizeType::Medium : SizeType::Large))
        label->SetFontSize(static_cast<float>(*size));
    if (auto font = theme.FontOf(FontType::robotoRegular)) label->SetFontStyle(*font);
    tag->label = label;

    // Track with the fill shown while on; the knob slides inside an area inset by half its
    // size, so it stays on the track at both ends.
    Object* track = Panel(&root, "Track", ColorType::dark, 1, {0.74f, 0.3f}, {0.96f, 0.7f});
    track->GetComponent<Image>()->raycastTarget = false;
    Object* fill = Ui::Create("OnFill", track);
    Place(fill, {0, 0}, {1, 1});
    auto* fillImage = fill->AddComponent<Image>();
    fillImage->raycastTarget = false;
    tag->onFill = fillImage;
    Object* slide = Ui::Create("SlideArea", track);
    Place(slide, {0, 0}, {1, 1});
    Ui::RectOf(slide)->SetOffsetMin({kKnobSize / 2, 0});
    Ui::RectOf(slide)->SetOffsetMax({-kKnobSize / 2, 0});
    Object* knob = Ui::Create("Knob", slide);
    auto* knobRect = Ui::RectOf(knob);
    knobRect->SetAnchors({0, 0.5f}, {0, 0.5f});
    knobRect->SetSizeDelta({kKnobSize, kKnobSize});
    auto* knobImage = knob->AddComponent<Image>();
    knobImage->raycastTarget = false;
    tag->knob = knobImage;
    return tag;
}

void RegisterTagToggleTemplate() {
    Template::Register(kTagToggleTemplate, [](Object& root) { BuildTagToggle(root); });
}

}  // namespace lv
