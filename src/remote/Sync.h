#pragma once
// Remote device management. Switched off in this build: IsSyncUnavailable answers true, so
// nothing reports the headset's state and no remote action is carried out.
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"

namespace lv {

class Sync : public Component {
public:
    static inline Handle<Sync> Instance;
    static constexpr bool IsSyncUnavailable() { return true; }

    // The device record of this headset, once known (never, while switched off).
    bool CurrentDevice = false;
    // Reports the idle state of the current device.
    void PushIdle() {}
};

}  // namespace lv
