/*
 * Wires the pop-up's two controls: the done button runs the given close action, and the switch
 * shows and stores the choice that MainConfig reads before it displays the pop-up.
 */
#include "menus/LayingDownPopup.h"

#include "menus/MainConfig.h"
#include "platform/ui/Button.h"
#include "platform/ui/Toggle.h"
#include "shell/Common.h"

namespace lv {

void LayingDownPopup::SetUpPopUp(std::function<void()> close) {
    if (Button* done = doneButton.Get()) {
        done->onClick.RemoveAllListeners();
        done->onClick.AddListener([close = std::move(close)] {
            if (close) close();
        });
    }
    if (Toggle* t = dontShowToggle.Get()) {
        // Without notifying, so that showing the stored value does not count as a change.
        t->SetIsOnWithoutNotify(Common::GetBoolSetting(MainConfig::DontShowLayingDownKey, false));
        // Stored at once, not when the pop-up closes.
        t->onValueChanged.AddListener([](bool on) { Common::SetBoolSetting(MainConfig::DontShowLayingDownKey, on); });
    }
}

}  // namespace lv
