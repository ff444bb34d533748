#pragma once
// The app-wide click and back events. Every frame: a press of the primary index trigger on
// the active controller raises OnClick; the escape key (the device's back button) going down
// raises OnEscape. A remote "click" action raises OnClick as well.
#include "data/Device.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Handle.h"
#include "platform/engine/ResetRegistry.h"

namespace lv {

class InputController : public Component {
public:
    static inline Handle<InputController> Instance;
    static inline Event<> OnClick;
    static inline Event<> OnEscape;

    // A generic action that arrived from remote management.
    void OnWebGenericAction(GenericAction action);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnDestroy() override;

private:
    static void ResetStatics() {
        OnClick.Clear();
        OnEscape.Clear();
    }
    static inline const ResetRegistry::Entry _reset{&ResetStatics};
};

}  // namespace lv
