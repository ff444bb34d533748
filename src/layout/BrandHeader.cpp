/*
 * Lays out a logo and a name in one row and attaches the components that brand them; until those
 * act, the image has no texture and the label is empty.
 */
#include "layout/BrandHeader.h"

#include "platform/engine/Object.h"
#include "platform/ui/HorizontalOrVerticalLayoutGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "shell/BrandedLogo.h"
#include "shell/BrandedText.h"

namespace lv {

Object* BuildBrandHeader(Object* parent, float height, widgets::Style style, bool centred) {
    using namespace widgets;
    auto* row = Row(parent, "BrandHeader", Space(2));
    row->SetChildAlignment(centred ? TextAnchor::MiddleCenter : TextAnchor::MiddleLeft);
    // Keeps the row from stretching its children to its own height.
    row->SetChildForceExpandHeight(false);
    Object* header = row->GetObject();
    Object* logo = Group(header, "Logo");
    Prefer(logo, height, height);
    auto* image = logo->AddComponent<Image>();
    // A logo that is not square is fitted inside the square box instead of being distorted.
    image->preserveAspect = true;
    image->raycastTarget = false;
    logo->AddComponent<BrandedLogo>()->_image = image;
    Text* name = Label(header, "Name", "", style, TextAnchor::MiddleLeft);
    name->wrap = false;
    auto* branded = name->GetObject()->AddComponent<BrandedText>();
    branded->_text = name;
    branded->_content = "{0}";
    return header;
}

}  // namespace lv
