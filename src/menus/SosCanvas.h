#pragma once
// The SOS button of the video scene: shown on the headset while gaze auto-click is forced
// and SOS mode is on; pressing it leaves the video at once.
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"

namespace lv {

class Button;

class SosCanvas : public Component {
public:
    Handle<Button> sosButton;

    // Whether the button belongs on screen now.
    static bool Wanted();

protected:
    void Awake() override;
    void LateUpdate() override;
};

}  // namespace lv
