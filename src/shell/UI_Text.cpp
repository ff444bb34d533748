/*
 * Copies the theme's colour, size and font onto the text element, at creation and whenever Brand
 * is called.
 */
#include "shell/UI_Text.h"

#include "platform/engine/Object.h"
#include "platform/ui/Text.h"
#include "shell/BrandManager.h"

namespace lv {

void UI_Text::Awake() { Brand(BrandManager::SelectedBrand()); }

// The brand argument goes unused; the values come from BrandManager::CurrentUIConfig.
void UI_Text::Brand(const lv::Brand&) {
    auto* text = GetComponent<Text>();
    if (!text) return;
    const UIConfig& theme = BrandManager::CurrentUIConfig();
    if (auto c = theme.ColorOf(colorType)) text->color = *c;
    if (auto s = theme.TextSizeOf(sizeType)) text->SetFontSize(static_cast<float>(*s));
    if (auto f = theme.FontOf(fontType)) text->SetFontStyle(*f);
}

}  // namespace lv
