#include "layout/BrandHeader.h"

#include "layout/PopUpParts.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/Ui.h"
#include "shell/BrandedLogo.h"
#include "shell/BrandedText.h"

namespace lv {

Object* BuildBrandHeader(Object* parent, Vec2 min, Vec2 max) {
    using namespace UiConfiguration;
    Object* header = Ui::Create("BrandHeader", parent);
    popup_parts::Place(header, min, max);

    Object* logo = Ui::Create("Logo", header);
    popup_parts::Place(logo, {0, 0}, {0.3f, 1});
    auto* image = logo->AddComponent<Image>();
    image->preserveAspect = true;
    image->raycastTarget = false;
    logo->AddComponent<BrandedLogo>()->_image = image;

    Text* name = popup_parts::Label(header, "Name", ColorType::primary, SizeType::extraLarge, FontType::robotoBold,
                                    {0.32f, 0}, {1, 1});
    name->alignment = TextAnchor::MiddleLeft;
    auto* branded = name->GetObject()->AddComponent<BrandedText>();
    branded->_text = name;
    branded->_content = "{0}";
    return header;
}

}  // namespace lv
