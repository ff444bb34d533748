#pragma once
// The pop-up that tells the user the app went offline. OK closes it, forgets the loaded
// catalogue and reloads the active scene, so its screens start again in offline mode.
#include <functional>

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "shell/IPopUp.h"

namespace lv {

class Button;

class OfflineModePopup : public Component, public IPopUp {
public:
    Handle<Button> _okButton;

    void SetUpPopUp(std::function<void()> close) override;
    void Close();

protected:
    void Awake() override;

private:
    std::function<void()> _close;
};

}  // namespace lv
