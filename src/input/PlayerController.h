#pragma once
// Chooses the camera rig of the device kind (editor, headset, phone) at start and after
// every active-scene change, and sets every canvas up for that rig's pointer.
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Object.h"
#include "platform/engine/Scene.h"

namespace lv {

class Camera;

class PlayerController : public Component {
public:
    struct Configuration {
        Handle<Object> MainObject;
        Handle<::lv::Camera> Camera;
        bool IsVR = false;
    };
    enum Kind { Editor = 0, Headset = 1, Phone = 2 };

    // In this order: editor, headset, phone.
    std::vector<Configuration> configurations;

    static Kind ChooseKind();
    // Applies the configuration of this device now; its index (−1 when it is missing).
    int Apply();

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void OnActiveSceneChanged(SceneInfo before, SceneInfo now);
};

}  // namespace lv
