#pragma once
// Development aid: while Left Alt is held, the mouse turns the object (pitch and yaw).
// Does nothing outside the development environment.
#include "platform/engine/Component.h"

namespace lv {

class HeadEmulator : public Component {
public:
    float speed = 5;

protected:
    void Start() override;
    void Update() override;

private:
    float _pitch = 0, _yaw = 0;
};

}  // namespace lv
