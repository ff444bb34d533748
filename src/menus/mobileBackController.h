#pragma once
// A phone back button: a home button enters home directly, any other moves the navigation
// one level back. GoBack is also what the catalogue and audio screens call at their top level.
#include "platform/engine/Component.h"

namespace lv {

class mobileBackController : public Component {
public:
    bool homeButton = false;

    // The back rules applied to the current state; true when the state changed.
    static bool GoBack();

protected:
    // When first active, not when started: a button shown this frame takes a click at once.
    void Awake() override;
};

}  // namespace lv
