/*
 * Binds a text field to a select action and marks the chosen field by tinting its images. SetUp
 * records the images with their own colours; Select runs the action, restores the field selected
 * before and tints this one. The shared Selected handle links the selectors.
 */
#include "menus/InputFieldSelector.h"

#include "platform/engine/Object.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"

namespace lv {

void InputFieldSelector::SetUp(InputField* inputField, std::function<void(InputField*)> onSelect) {
    field = inputField;
    select = std::move(onSelect);
    images.clear();
    _colors.clear();
    if (!inputField) return;
    inputField->shouldHideMobileInput = true;
    // The colours found here count as the images' own, so SetUp has to run while they are
    // untinted.
    for (Image* image : inputField->GetObject()->GetComponentsInChildren<Image>(true)) {
        images.emplace_back(image);
        _colors.push_back(image->color);
    }
}

void InputFieldSelector::OnPointerDown(PointerEventData&) { Select(); }

void InputFieldSelector::Select() {
    InputField* f = field.Get();
    if (!f) return;
    if (select) select(f);
    if (InputFieldSelector* last = Selected.Get(); last && last != this) last->Tint(false);
    Tint(true);
    Selected = this;
}

void InputFieldSelector::Tint(bool selected) {
    // Mixed from the recorded colour, so repeated tints do not add up: red 1 towards a tint of red
    // 0 at 0.4 gives 0.6, and a k of 0 gives back the recorded colour. Alpha is kept.
    const float k = selected ? tintAmount : 0.f;
    for (size_t i = 0; i < images.size() && i < _colors.size(); ++i) {
        Image* image = images[i].Get();
        if (!image) continue;
        const Color own = _colors[i];
        image->color = Color{own.r + (selectedTint.r - own.r) * k, own.g + (selectedTint.g - own.g) * k,
                             own.b + (selectedTint.b - own.b) * k, own.a};
    }
}

}  // namespace lv
