#pragma once
// The app-wide object: the first one created applies the device settings and persists for
// the whole run; later copies (the start scene loaded again) destroy themselves at once.
// Services that must outlive scene switches sit on its object. Only the end of the run (or
// Engine::Reset in tests) destroys the first one; then the next one may take its place.
#include "platform/engine/Component.h"

namespace lv {

class GlobalUtils : public Component {
public:
    static bool Instantiated() { return _instantiated; }
    // Eye-texture scale 2.0 and a screen that never sleeps.
    static void Configs();
protected:
    void Awake() override;
    void OnDestroy() override;

private:
    static inline bool _instantiated = false;
    bool _first = false;
};

}  // namespace lv
