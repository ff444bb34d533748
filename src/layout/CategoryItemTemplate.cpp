#include "layout/CatalogueTemplates.h"
#include "layout/Widgets.h"
#include "menus/CategoryItem.h"
#include "platform/engine/Template.h"
#include "platform/image/Texture.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/Ui.h"
#include "shell/BrandManager.h"
#include "store/RatioImage.h"

namespace lv {

namespace {
using namespace widgets;

// The tile picture when a tag has none: a gradient from the accent to the secondary colour,
// so a tile without a picture still reads as a tile of this brand.
TexturePtr DefaultTileTexture() {
    const Color a = ThemeColor(ColorType::primary), b = ThemeColor(ColorType::secondary), d = ThemeColor(ColorType::dark);
    constexpr int w = 64, h = 32;
    auto texture = Texture::Solid(w, h, 0);
    const auto byte = [](float v) { return static_cast<uint8_t>(Clamp01(v) * 255.f + 0.5f); };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Diagonal, and darker towards the bottom where the label sits.
            const float t = (static_cast<float>(x) / (w - 1) + static_cast<float>(y) / (h - 1)) / 2;
            const Color c = Color::Lerp(Color::Lerp(a, b, t), d, 0.35f * static_cast<float>(y) / (h - 1));
            uint8_t* p = &texture->rgba[(static_cast<size_t>(y) * w + static_cast<size_t>(x)) * 4];
            p[0] = byte(c.r);
            p[1] = byte(c.g);
            p[2] = byte(c.b);
            p[3] = 255;
        }
    texture->Touch();
    return texture;
}

// A tile: a card with the category's picture and its name in large type.
void BuildCategoryItem(Object& root) {
    auto* item = root.AddComponent<CategoryItem>();
    // Tiles sit edge to edge in their grid: the face keeps a gap around it.
    const float gap = BrandManager::IsVR() ? Space(1.5f) : Space(2.5f);
    const CardParts card = Card(root, BrandManager::IsVR() ? Style::Title : Style::Display, gap, "Label");
    Place(card.face, {0, 0}, {1, 1}, {gap, gap, -gap, -gap});
    Place(card.title, {0, 0}, {1, 0.5f}, {gap + Space(3), gap + Space(2.5f), -gap - Space(3), 0});
    item->button = card.button;
    item->image = card.picture;
    item->label = card.title;
    item->defaultTexture = DefaultTileTexture();
}
}  // namespace

void RegisterCategoryItemTemplate() { Template::Register(kCategoryItemTemplate, BuildCategoryItem); }

}  // namespace lv
