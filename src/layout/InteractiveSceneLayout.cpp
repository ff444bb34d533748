#include "layout/InteractiveSceneLayout.h"

#include "input/OculusStateController.h"
#include "platform/engine/Object.h"
#include "shell/BrandManager.h"

namespace lv {

void BuildInteractiveScene() {
    Object* root = Object::Create("InteractiveScene");
    if (BrandManager::IsVR()) Object::Create("PointerState", root)->AddComponent<OculusStateController>();
}

}  // namespace lv
