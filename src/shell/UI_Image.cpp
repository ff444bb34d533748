#include "shell/UI_Image.h"

#include "platform/engine/Object.h"
#include "platform/ui/Image.h"
#include "platform/ui/Selectable.h"
#include "shell/BrandManager.h"

namespace lv {

void UI_Image::Awake() { Brand(BrandManager::SelectedBrand()); }

void UI_Image::Brand(const lv::Brand&) {
    auto* image = GetComponent<Image>();
    if (!image) return;
    const UIConfig& theme = BrandManager::CurrentUIConfig();
    const auto color = theme.ColorOf(colorType);
    if (color) image->color = Color{color->r, color->g, color->b, Clamp01(colorAlpha)};
    if (imageType != UiConfiguration::ImageType::selectable) return;
    auto* control = GetComponent<Selectable>();
    if (!control) return;
    // The UI model has no keyboard or controller navigation between controls, so there is
    // nothing to switch off for it.
    image->color = Color::White();
    if (color) control->colors.normal = *color;
    if (auto highlight = theme.ColorOf(UiConfiguration::ColorType::secondary)) control->colors.highlighted = *highlight;
}

void UI_Image::OnPointerEnter(PointerEventData&) {
    if (imageType == UiConfiguration::ImageType::selectable) OnHighlight.Invoke();
}

}  // namespace lv
