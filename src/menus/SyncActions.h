#pragma once
// Carries out the remote actions of Sync while enabled: a scenic video with its music, an
// interactive experience, back to the menu, and escape (back to the menu). An action naming
// an item the catalogue does not hold does nothing and is logged.
#include "platform/engine/Component.h"

namespace lv {

enum class GenericAction;

class SyncActions : public Component {
protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnWebAction();
    void OnWebGenericAction(GenericAction action);
};

}  // namespace lv
