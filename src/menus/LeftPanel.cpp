/*
 * Switches the side panel between two states: cards with a back button, or the default entry.
 * AddCard leads to the first and ClearObjects to the second, both through EnableBack, which turns
 * on at most one of the button and the entry.
 */
#include "menus/LeftPanel.h"

#include "data/LocalMetadata.h"
#include "platform/engine/Object.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "shell/ConnectionChecker.h"
#include "store/ContentDownloader.h"

namespace lv {

void LeftPanel::ClearObjects() {
    Object* self = GetObject();
    const Object* keepDefault = defaultObject.Get();
    const Object* keepBack = backButton ? backButton->GetObject() : nullptr;
    for (Object* child : self->Children())
        if (child != keepDefault && child != keepBack && !child->IsDestroyPending()) Object::Destroy(child);
    EnableBack(false);
}

void LeftPanel::EnableBack(bool enable) {
    if (Button* b = backButton.Get()) b->GetObject()->SetActive(enable);
    if (Object* d = defaultObject.Get()) {
        // Offline without the tutorial on the device, the default entry has nothing to offer.
        const bool tutorialMissing =
            ConnectionChecker::OfflineMode && ContentDownloader::GetLocalVersion(LocalMetadata::Tutorial()) < 0;
        // Worked out only when this runs, so a change of OfflineMode takes effect at the next
        // call.
        d->SetActive(!enable && !tutorialMissing);
    }
}

Object* LeftPanel::AddCard(const Template& tmpl) {
    EnableBack(true);
    // An unset template gives null, though the back button already shows by then.
    return tmpl ? tmpl.Instantiate(GetObject()) : nullptr;
}

void LeftPanel::SetVisible(bool value) {
    // Only the fade group changes, so the cards stay under the panel while it is hidden.
    if (CanvasGroup* g = fadeGroup.Get()) g->Set(value ? 1.f : 0.f, value);
}

}  // namespace lv
