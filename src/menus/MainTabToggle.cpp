/*
 * Keeps a tab's panel in step with its toggle, first from the toggle's state on waking, then on
 * each change.
 */
#include "menus/MainTabToggle.h"

#include "platform/engine/Object.h"
#include "platform/ui/Toggle.h"

namespace lv {

void MainTabToggle::Awake() {
    if (!toggle) toggle = GetComponent<Toggle>();
    if (!toggle) return;
    if (Object* p = panel.Get()) p->SetActive(toggle->IsOn());
    const Handle<Object> target = panel;
    toggle->onValueChanged.AddListener([target](bool on) {
        if (Object* p = target.Get()) {
            // A panel that is already on restarts only if it goes off first.
            p->SetActive(false);
            p->SetActive(on);
        }
    });
}

}  // namespace lv
