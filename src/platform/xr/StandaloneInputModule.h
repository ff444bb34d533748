#pragma once
// The platform's standard pointer module: the mouse as a screen pointer (editor, desktop),
// or the first touch as a finger (phones). Where no screen-space element is under the point,
// the pointer becomes the main camera's ray through it, so world-space panels work too.
#include "platform/engine/Component.h"

namespace lv {

class StandaloneInputModule : public Component {
public:
    static constexpr int kPointerId = 0;
    // Phones: only a touching finger points, and it leaves what it was over when lifted.
    bool touchMode = false;

    void Feed();

protected:
    void Awake() override;
    void LateUpdate() override { Feed(); }
    void OnDisable() override;
};

// The editor's desktop pointer module is the standard one.
using EditorInputModule = StandaloneInputModule;

}  // namespace lv
