#pragma once
// The headset's side panel: the picks made so far as small cards, a back button while there
// is something to undo, and a default entry when there is not.
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Template.h"

namespace lv {

class Button;
class CanvasGroup;
class Object;

class LeftPanel : public Component {
public:
    Handle<CanvasGroup> fadeGroup;
    Handle<Object> defaultObject;
    Handle<Button> backButton;

    // Removes every card (the default entry and the back button stay), then hides the back.
    void ClearObjects();
    void EnableBack(bool enable);
    // A new card from `tmpl` under the panel (the back button shows).
    Object* AddCard(const Template& tmpl);
    template <class T> T* AddCard(const Template& tmpl) {
        Object* o = AddCard(tmpl);
        return o ? o->GetComponent<T>() : nullptr;
    }
    void SetVisible(bool value);
};

}  // namespace lv
