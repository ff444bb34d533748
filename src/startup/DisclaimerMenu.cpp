/*
 * Wires the agree button to Done and the back action to AskForQuit.
 */
#include "startup/DisclaimerMenu.h"

#include "platform/ui/Button.h"

namespace lv {

void DisclaimerMenu::Awake() {
    if (Button* agree = _agreeButton.Get()) agree->onClick.AddListener([this] { Done(); });
    _onBack = [this] { AskForQuit(); };
}

}  // namespace lv
