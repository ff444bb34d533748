#pragma once
// The disclaimer panel: done when the user agrees; back asks whether to quit.
#include "platform/engine/Handle.h"
#include "startup/StartPanel.h"

namespace lv {

class Button;

class DisclaimerMenu : public StartPanel {
public:
    Handle<Button> _agreeButton;

protected:
    void Awake() override;
};

}  // namespace lv
