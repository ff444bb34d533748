/*
 * Answers questions about a graphic: its rectangle, root canvas, final opacity and visibility.
 */
#include "platform/ui/Graphic.h"

#include "platform/engine/Object.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Ui.h"

namespace lv {

void Graphic::Awake() { Ui::RectOf(GetObject()); }

RectTransform* Graphic::GetRectTransform() const { return Ui::RectOf(GetObject()); }

Canvas* Graphic::GetCanvas() const { return GetRectTransform()->RootCanvas(); }

float Graphic::EffectiveAlpha() const { return color.a * CanvasGroup::EffectiveAlpha(GetObject()); }

bool Graphic::IsVisible() const {
    // Alpha is the graphic's own times that of the groups, so colour alpha 0.5 under a group at 0
    // gives 0 and counts as invisible.
    if (!IsActiveAndEnabled() || EffectiveAlpha() <= 0) return false;
    // A switched-off canvas above hides everything below it.
    for (const Object* o = GetObject(); o; o = o->Parent())
        if (auto* c = o->GetComponent<Canvas>(); c && !c->Enabled()) return false;
    return true;
}

}  // namespace lv
