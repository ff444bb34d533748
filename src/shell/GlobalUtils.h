#pragma once
// The app-wide object: the first one created applies the device settings and persists for
// the whole run; later copies (the start scene loaded again) destroy themselves at once.
// Services that must outlive scene switches sit on its object.
#include "platform/engine/Component.h"

namespace lv {

class GlobalUtils : public Component {
public:
    static bool Instantiated() { return _instantiated; }
    // Eye-texture scale 2.0 and a screen that never sleeps.
    static void Configs();
    // A new run in tests, after Engine::Reset destroyed the first object.
    static void ResetForTests() { _instantiated = false; }

protected:
    void Awake() override;

private:
    static inline bool _instantiated = false;
};

}  // namespace lv
