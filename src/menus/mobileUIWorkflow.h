#pragma once
// Phone panel switching: on every navigation change the panel of the new state is shown
// (all others off first, so it restarts); states without a panel leave the screen as it is.
// The phone app opens on the audio area once the catalogue is there (on the track picker
// when the playlist is empty).
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"

namespace lv {

class Button;
class Object;
class mobileStates;
enum class mbStates;

class mobileUIWorkflow : public Component {
public:
    Handle<mobileStates> states;
    // Experience selector buttons.
    Handle<Button> scenicButton, interactiveButton, audioButton;
    // Panels; any may be missing in a layout.
    Handle<Object> experienceSelector, scenic, interactive, audioArea, downloads, tutorial, settings;

    void updatePanel();
    void turnOffPanels();
    // The panel shown for a state; null when the state has none (or the layout lacks it).
    Object* PanelOf(mbStates state) const;

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    mobileStates* States() const;
};

}  // namespace lv
