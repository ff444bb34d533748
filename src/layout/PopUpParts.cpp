/*
 * Builds themed panels, labels, buttons and button rows from plain UI objects. Place anchors the
 * parts that fill a fraction of their parent, while ThemedButton has a fixed size and leaves its
 * position to a layout such as ButtonRow. Colours, text sizes and fonts are not set directly but
 * named on the UI_Image and UI_Text components beside each graphic.
 */
#include "layout/PopUpParts.h"

#include "platform/ui/Button.h"
#include "platform/ui/HorizontalLayoutGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/Text.h"
#include "platform/ui/Ui.h"
#include "shell/UI_Image.h"
#include "shell/UI_Text.h"

namespace lv::popup_parts {

using namespace UiConfiguration;

void Place(Object* obj, Vec2 min, Vec2 max) {
    auto* rt = Ui::RectOf(obj);
    rt->SetAnchors(min, max);
    // The size delta is added to the anchored area, so zero makes the rectangle exactly that area,
    // whatever offsets it had before.
    rt->SetSizeDelta({0, 0});
    rt->SetAnchoredPosition({0, 0});
}

Object* Panel(Object* parent, const std::string& name, ColorType color, float alpha, Vec2 min, Vec2 max) {
    Object* o = Ui::Create(name, parent);
    Place(o, min, max);
    o->AddComponent<Image>();
    auto* themed = o->AddComponent<UI_Image>();
    themed->colorType = color;
    themed->colorAlpha = alpha;
    return o;
}

Text* Label(Object* parent, const std::string& name, ColorType color, SizeType size, FontType font, Vec2 min,
            Vec2 max) {
    Object* o = Ui::Create(name, parent);
    Place(o, min, max);
    auto* text = o->AddComponent<Text>();
    text->alignment = TextAnchor::MiddleCenter;
    text->raycastTarget = false;
    auto* themed = o->AddComponent<UI_Text>();
    themed->colorType = color;
    themed->sizeType = size;
    themed->fontType = font;
    return text;
}

Button* ThemedButton(Object* parent, const std::string& name, Vec2 size, Text** label) {
    Object* o = Ui::Create(name, parent);
    Ui::RectOf(o)->SetSizeDelta(size);
    auto* image = o->AddComponent<Image>();
    auto* themed = o->AddComponent<UI_Image>();
    themed->colorType = ColorType::primary;
    themed->imageType = UiConfiguration::ImageType::selectable;
    auto* button = o->AddComponent<Button>();
    button->targetGraphic = image;
    // A layout group goes by preferred sizes, so the button's size is repeated here for the row.
    auto* element = o->AddComponent<LayoutElement>();
    element->preferredWidth = size.x;
    element->preferredHeight = size.y;
    // Dark on the button colour: readable on the tinted button and on its white base alike.
    Text* text = Label(o, "Text", ColorType::dark, SizeType::Medium, FontType::robotoBold, {0, 0}, {1, 1});
    // Callers with no use for the label may pass null.
    if (label) *label = text;
    return button;
}

Object* ButtonRow(Object* parent, Vec2 min, Vec2 max, float spacing) {
    Object* row = Ui::Create("Buttons", parent);
    Place(row, min, max);
    auto* layout = row->AddComponent<HorizontalLayoutGroup>();
    layout->SetSpacing(spacing);
    layout->SetChildAlignment(TextAnchor::MiddleCenter);
    // Without forced expansion the spare width is not shared out among the buttons; they keep
    // their own size and sit centred as a group.
    layout->SetChildForceExpandWidth(false);
    layout->SetChildForceExpandHeight(false);
    return row;
}

Metrics MetricsFor(bool vr) {
    // Headset: the panel fills its world-space layer. Phone: a centred card over a backdrop.
    if (vr) return Metrics{{0, 0}, {1, 1}, false, {300, 100}, 40};
    // The card takes 0.88 of the width and 0.36 of the height, centred both ways. Two buttons side
    // by side need 2 * 360 + 48 = 768 units.
    return Metrics{{0.06f, 0.32f}, {0.94f, 0.68f}, true, {360, 140}, 48};
}

}  // namespace lv::popup_parts
