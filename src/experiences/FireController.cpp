/*
 * Scales a light between a minimum and its original intensity.
 */
#include "experiences/FireController.h"

#include "platform/engine/Math.h"
#include "platform/render/Light.h"

namespace lv {

void FireController::Awake() {
    // Must be read before SetIntensity overwrites it, or the full brightness would be lost.
    if (Light* light = pointLight.Get()) originalLightIntensity = light->intensity;
    SetIntensity(intensity01);
}

void FireController::SetIntensity(float a) {
    intensity01 = a;
    if (Light* light = pointLight.Get()) light->intensity = LerpF(pointLightMin, originalLightIntensity, a);
}

}  // namespace lv
