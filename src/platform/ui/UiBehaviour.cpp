/*
 * Lists a component on its object's RectTransform while enabled; enabling adds a missing
 * RectTransform, disabling does not.
 */
#include "platform/ui/UiBehaviour.h"

#include "platform/engine/Object.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Ui.h"

namespace lv {

void UiBehaviour::OnEnable() { Ui::RectOf(GetObject())->AddPart(this); }

void UiBehaviour::OnDisable() {
    if (auto* rt = RectTransform::Of(GetObject())) rt->RemovePart(this);
}

}  // namespace lv
