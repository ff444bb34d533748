/*
 * Lets two buttons open tabs by switching on the tabs' toggles, and shows the side panel, emptied
 * of cards, for as long as this component is enabled.
 */
#include "menus/MainStart.h"

#include "menus/LeftPanel.h"
#include "platform/ui/Button.h"
#include "platform/ui/Toggle.h"

namespace lv {

void MainStart::Awake() {
    auto switchOn = [](Handle<Toggle> toggle) {
        return [toggle] {
            // Goes through the toggle, so that its own listeners react.
            if (Toggle* t = toggle.Get()) t->SetIsOn(true);
        };
    };
    if (Button* b = _scenicButton.Get()) b->onClick.AddListener(switchOn(_scenicToggle));
    if (Button* b = _interactiveButton.Get()) b->onClick.AddListener(switchOn(_interactiveToggle));
}

void MainStart::OnEnable() {
    if (LeftPanel* panel = _leftPanel.Get()) {
        panel->SetVisible(true);
        panel->ClearObjects();
    }
}

void MainStart::OnDisable() {
    if (LeftPanel* panel = _leftPanel.Get()) panel->SetVisible(false);
}

}  // namespace lv
