/*
 * Ties the notice to the mute switch: the state is read once on waking, then followed through
 * OnChanged.
 */
#include "menus/IOSMuteCanvas.h"

#include "platform/engine/Object.h"
#include "platform/ui/Button.h"
#include "platform/xr/PhoneInput.h"

namespace lv {

void IOSMuteCanvas::Awake() {
    OnMuteChanged(MuteSwitchDetector::IsMuted());
    MuteSwitchDetector::OnChanged.Add(this, &IOSMuteCanvas::OnMuteChanged);
    if (Button* close = closeButton.Get()) {
        const Handle<Object> shown = notice;
        close->onClick.AddListener([shown] {
            if (Object* o = shown.Get()) o->SetActive(false);
        });
    }
}

// OnChanged is shared and outlives this component, so a listener left behind would be called on a
// destroyed object.
void IOSMuteCanvas::OnDestroy() { MuteSwitchDetector::OnChanged.Remove(this, &IOSMuteCanvas::OnMuteChanged); }

void IOSMuteCanvas::OnMuteChanged(bool muted) {
    if (Object* o = notice.Get()) o->SetActive(muted);
}

}  // namespace lv
