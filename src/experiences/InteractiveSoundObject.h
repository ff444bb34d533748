#pragma once
// A pointer target that tells the interface sounds when the pointer comes over it.
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/ResetRegistry.h"
#include "platform/ui/PointerEvents.h"

namespace lv {

class InteractiveSoundObject : public Component, public IPointerEnterHandler {
public:
    // Raised whenever the pointer enters any such object.
    static inline Event<> OnHighlight;

    void OnPointerEnter(PointerEventData& e) override;

private:
    static void ResetStatics() { OnHighlight.Clear(); }
    static inline const ResetRegistry::Entry _reset{&ResetStatics};
};

}  // namespace lv
