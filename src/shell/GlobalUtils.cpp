/*
 * Lets one instance claim a static flag, apply the device settings and survive scene changes.
 */
#include "shell/GlobalUtils.h"

#include "platform/engine/Object.h"
#include "platform/xr/XrSettings.h"
#include "shell/GenericExtensions.h"

namespace lv {

void GlobalUtils::Awake() {
    // False means the flag was already set, so this object is a later copy.
    if (!IfDiffSet(true, _instantiated)) {
        Object::DestroyImmediate(GetObject());
        return;
    }
    _first = true;
    Configs();
    GetObject()->DontDestroyOnLoad();
}

void GlobalUtils::OnDestroy() {
    // A copy's destruction must not release the first object's claim.
    if (_first) _instantiated = false;
}

void GlobalUtils::Configs() {
    XrSettings::SetEyeTextureResolutionScale(2.0f);
    Screen::SetSleepTimeout(Screen::NeverSleep);
}

}  // namespace lv
