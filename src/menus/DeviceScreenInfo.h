#pragma once
// The screen's aspect-ratio class, worked out once per scene that carries one, from the
// shorter side over the longer: 1 (r >= 0.7, 4:3), 2 (0.6 <= r < 0.7, 3:2 and 16:10),
// 3 (0.5 <= r < 0.6, 16:9), 4 (r < 0.5, 19.5:9 and longer). The responsive adjusters
// apply the parameter set of the class when OnResponsiveSet is raised.
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/ResetRegistry.h"

namespace lv {

class DeviceScreenInfo : public Component {
public:
    static inline int aspectRatio = 1;
    static inline Event<> OnResponsiveSet;

    // The class of a screen of `width` by `height` pixels (either orientation).
    static int Classify(float width, float height);

protected:
    void Awake() override;

private:
    static void ResetStatics() {
        aspectRatio = 1;
        OnResponsiveSet.Clear();
    }
    static inline const ResetRegistry::Entry _reset{&ResetStatics};
};

}  // namespace lv
