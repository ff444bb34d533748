#include "layout/CatalogueTemplates.h"
#include "layout/PictureParts.h"
#include "layout/PopUpParts.h"
#include "menus/CategoryItem.h"
#include "platform/engine/Template.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/Ui.h"
#include "shell/BrandManager.h"
#include "shell/UI_Image.h"
#include "store/RatioImage.h"

namespace lv {

namespace {
using namespace UiConfiguration;
using namespace popup_parts;

// The tile picture when a tag has none: a flat square in the theme's secondary colour.
TexturePtr DefaultTileTexture() {
    const Color c = BrandManager::CurrentUIConfig().ColorOf(ColorType::secondary).value_or(Color(0.3f, 0.3f, 0.35f));
    const auto byte = [](float v) { return static_cast<uint32_t>(Clamp01(v) * 255.f + 0.5f); };
    return Texture::Solid(4, 4, (byte(c.r) << 24) | (byte(c.g) << 16) | (byte(c.b) << 8) | 0xffu);
}

void BuildCategoryItem(Object& root) {
    Ui::RectOf(&root);
    auto* item = root.AddComponent<CategoryItem>();
    item->button = picture_parts::CardButton(root);

    // The picture covers the tile above the label, cropped to it.
    item->image = picture_parts::CroppedPicture(&root, "Image", {0.03f, 0.2f}, {0.97f, 0.97f});
    item->defaultTexture = DefaultTileTexture();

    const bool vr = BrandManager::IsVR();
    item->label = Label(&root, "Label", ColorType::light, vr ? SizeType::Large : SizeType::extraLarge,
                        FontType::robotoBold, {0.03f, 0.02f}, {0.97f, 0.19f});
}
}  // namespace

void RegisterCategoryItemTemplate() { Template::Register(kCategoryItemTemplate, BuildCategoryItem); }

}  // namespace lv
