#pragma once
// Outside the development environment: the pointer is hidden while this is enabled, except
// while a pop-up is open; disabling it shows the pointer again.
#include "platform/engine/Component.h"

namespace lv {

class OculusStateController : public Component {
protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnPanelSet(bool shown);
    bool _following = false;
};

}  // namespace lv
