#pragma once
// What the back key does when nothing else claims it: an open pop-up closes; else the
// current screen's OnBack may take it; else the main pop-up opens.
#include <functional>

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/ResetRegistry.h"
#include "platform/engine/Template.h"

namespace lv {

class BackController : public Component {
public:
    static inline Handle<BackController> Instance;
    // Set by the screen that wants back presses; answers true when it consumed the press.
    static inline std::function<bool()> OnBack;
    // The main pop-up (its root carries a MainPopUp).
    Template mainPopUp;

    void Back();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    static void ResetStatics() { OnBack = {}; }
    static inline const ResetRegistry::Entry _reset{&ResetStatics};
};

}  // namespace lv
