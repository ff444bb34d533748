#pragma once
// The start screen: on the first start of the run it starts the background video; then it
// shows the login menu, and when that is done it reports the sign-in (or guest access),
// clears the catalogue cache and loads the main scene. While a pop-up is open it dims its
// panels and the on-screen keyboard (only when the keyboard is there).
#include <functional>

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/ResetRegistry.h"

namespace lv {

class CanvasGroup;
class DisclaimerMenu;
class IntroMenu;
class LoginMenu;

class StartScene : public Component {
public:
    Handle<CanvasGroup> _canvasGroup;
    Handle<CanvasGroup> _keyboardCanvasGroup;  // may be absent
    Handle<IntroMenu> _skipMenu;
    Handle<DisclaimerMenu> _disclaimerMenu;
    Handle<LoginMenu> _loginMenu;

    // Set once the opening step has run in this run (also by sign-out).
    static inline bool IntroAndDisclaimerDone = false;
    // Starts the main-menu background video; set by the media player (none: no video).
    static inline std::function<void()> PlayDefaultVideo;
    // Forgets both (Engine::Reset runs it).
    static void ResetStatics();

    void RunIntro();
    void ShowLoginMenu();
    void ToMainScene();
    void OnPanelSet(bool state);

    static constexpr float PopUpDim = 0.3f;

protected:
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    static inline const ResetRegistry::Entry _reset{&ResetStatics};
};

}  // namespace lv
