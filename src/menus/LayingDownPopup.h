#pragma once
// Explains the laying-down view mode; its switch stores "don't show this again" at once.
#include <functional>

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "shell/IPopUp.h"

namespace lv {

class Button;
class Toggle;

class LayingDownPopup : public Component, public IPopUp {
public:
    Handle<Button> doneButton;
    Handle<Toggle> dontShowToggle;

    void SetUpPopUp(std::function<void()> close) override;
};

}  // namespace lv
