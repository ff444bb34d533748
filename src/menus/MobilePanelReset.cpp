/*
 * Calls Reshow on the panel control at the press, on each update while it is held, and again at
 * the release.
 */
#include "menus/MobilePanelReset.h"

#include "menus/mobileVideoPanelAppearControl.h"

namespace lv {

void MobilePanelReset::OnPointerDown(PointerEventData&) {
    // A further press during a hold adds nothing.
    if (held) return;
    held = true;
    if (panelControl) panelControl->Reshow();
}

void MobilePanelReset::OnPointerUp(PointerEventData&) {
    held = false;
    if (panelControl) panelControl->Reshow();
}

void MobilePanelReset::Update() {
    if (held && panelControl) panelControl->Reshow();
}

}  // namespace lv
