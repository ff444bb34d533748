#pragma once
// A notice shown exactly while the phone's mute switch is on (the app's sound would not be
// heard); its close button hides it until the switch changes again.
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"

namespace lv {

class Button;
class Object;

class IOSMuteCanvas : public Component {
public:
    Handle<Object> notice;
    Handle<Button> closeButton;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void OnMuteChanged(bool muted);
};

}  // namespace lv
