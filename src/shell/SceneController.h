#pragma once
// The scene switcher: the only way the app changes scene.
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "shell/Scenes.h"

namespace lv {

struct SceneReference {
    std::string scenePath;
};

class SceneController : public Component {
public:
    static inline Handle<SceneController> Instance;

    // One entry per Scenes value, in order (set in the layout).
    std::vector<SceneReference> _scenes;

    // Switches after the current frame; objects that persist survive.
    void LoadScene(Scenes scene);
    // Build position of the active scene.
    int GetActiveScene() const;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void IdleReportWhenDeviceKnown();
};

}  // namespace lv
