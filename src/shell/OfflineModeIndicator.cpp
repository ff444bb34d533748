#include "shell/OfflineModeIndicator.h"

#include "platform/engine/Object.h"
#include "platform/ui/Text.h"
#include "shell/ConnectionChecker.h"

namespace lv {

void OfflineModeIndicator::LateUpdate() {
    Text* text = _text.Get();
    if (!text) return;
    // The text may sit on this very object: switch the element, not the object.
    if (text->GetObject() == GetObject()) text->SetEnabled(ConnectionChecker::OfflineMode);
    else text->GetObject()->SetActive(ConnectionChecker::OfflineMode);
}

}  // namespace lv
