/*
 * Sets a control's interactable flag once, in Awake, from the offline mode at that moment.
 */
#include "shell/OnlineOnlySelectable.h"

#include "platform/ui/Selectable.h"
#include "shell/ConnectionChecker.h"

namespace lv {

void OnlineOnlySelectable::Awake() {
    Selectable* target = _target.Get();
    if (!target) target = GetComponent<Selectable>();
    if (target) target->interactable = !ConnectionChecker::OfflineMode;
}

}  // namespace lv
