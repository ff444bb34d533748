/*
 * Follows the pop-up controller's panel event while enabled and turns each signal into a
 * CanvasGroup setting.
 */
#include "shell/DimOnPopUp.h"

#include "platform/engine/Object.h"
#include "platform/ui/CanvasGroup.h"
#include "shell/PopUpController.h"

namespace lv {

void DimOnPopUp::OnEnable() { PopUpController::OnPanelSet.Add(this, &DimOnPopUp::OnPanelSet); }

void DimOnPopUp::OnDisable() { PopUpController::OnPanelSet.Remove(this, &DimOnPopUp::OnPanelSet); }

void DimOnPopUp::OnPanelSet(bool open) {
    CanvasGroup* group = canvasGroup.Get();
    // The fallback is looked up on each event and not stored in `canvasGroup`.
    if (!group) group = GetComponent<CanvasGroup>();
    if (!group) return;
    if (open) group->Set(dim, false);
    else group->Set(1, true);
}

}  // namespace lv
