#pragma once
// The headset main menu's tab bar. The last tab opened survives scene switches, so coming
// back to the menu reopens it; the tab before it is kept for the tutorial's way back.
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/ResetRegistry.h"

namespace lv {

class Toggle;
class ToggleGroup;

class TabController : public Component {
public:
    static inline int LastTab = -1;
    static inline int PreviousTab = -1;

    Handle<ToggleGroup> tabGroup;

    void ChangeToTab(int index);
    void ChangeToLastTab();

    // The run's tab memory starts over (Engine::Reset runs it).
    static void ResetForTests() { LastTab = PreviousTab = -1; }

protected:
    void Start() override;

private:
    static inline const ResetRegistry::Entry _reset{&ResetForTests};
    std::vector<Handle<Toggle>> _toggles;
};

}  // namespace lv
