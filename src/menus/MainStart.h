#pragma once
// The opening panel of the headset main menu: two buttons that open the scenic and the
// interactive tab, and an empty, visible side panel while it is shown.
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"

namespace lv {

class Button;
class LeftPanel;
class Toggle;

class MainStart : public Component {
public:
    Handle<LeftPanel> _leftPanel;
    Handle<Button> _scenicButton, _interactiveButton;
    Handle<Toggle> _scenicToggle, _interactiveToggle;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace lv
