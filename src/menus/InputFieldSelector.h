#pragma once
// Put on every text field of a scene by the on-screen keyboard: pointing at the field and
// pressing selects it for the keyboard; the field's images (its own and its children's) take
// on a tint of `selectedTint` while the one selected before returns to its own colours. The
// field never asks for the device's own keyboard.
#include <functional>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Math.h"
#include "platform/engine/ResetRegistry.h"
#include "platform/ui/PointerEvents.h"

namespace lv {

class Image;
class InputField;

class InputFieldSelector : public Component, public IPointerDownHandler {
public:
    static inline Handle<InputFieldSelector> Selected;

    Handle<InputField> field;
    std::function<void(InputField*)> select;
    std::vector<Handle<Image>> images;
    // Mixed into the images' colours while selected (cyan unless the layout sets one).
    Color selectedTint{0, 1, 1, 1};
    float tintAmount = 0.4f;

    // Binds the selector to its field; `onSelect` gets the field when it is selected.
    void SetUp(InputField* inputField, std::function<void(InputField*)> onSelect);
    // What a press does: the select action, then the tints.
    void Select();
    void OnPointerDown(PointerEventData& e) override;

    bool IsSelected() const { return Selected.Get() == this; }

private:
    void Tint(bool selected);
    std::vector<Color> _colors;  // the images' own colours
    static void ResetStatics() { Selected = {}; }
    static inline const ResetRegistry::Entry _reset{&ResetStatics};
};

}  // namespace lv
