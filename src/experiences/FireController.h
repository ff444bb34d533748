#pragma once
// The light of a fire: its intensity goes from `pointLightMin` (intensity 0) to the light's
// own intensity (1).
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"

namespace lv {

class Light;

class FireController : public Component {
public:
    Handle<Light> pointLight;  // may be absent
    float pointLightMin = 0;
    float originalLightIntensity = 0;  // the light's, taken when created
    float intensity01 = 1;

    virtual void SetIntensity(float a);

protected:
    void Awake() override;
};

}  // namespace lv
