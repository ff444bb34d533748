#pragma once
// The settings screen: who is signed in, with a button that signs out (or in, for a guest),
// and on the headset the viewing options of the video scene: the view mode, gaze auto-click
// and SOS mode. Phones get a button that quits the app instead.
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Template.h"

namespace lv {

class Button;
class Object;
class Text;
class Toggle;

class MainConfig : public Component {
public:
    static constexpr const char* LoggedInFormat = "Logged in as {0}";
    static constexpr const char* GuestText = "Browsing as a guest";
    static constexpr const char* LogOutCaption = "Log out";
    static constexpr const char* LogInCaption = "Log in";
    // The stored choice of the laying-down pop-up.
    static constexpr const char* DontShowLayingDownKey = "DontShowLayingDownPopup";

    Handle<Text> userText, userButtonText;
    Handle<Button> userButton;
    // Headset only.
    Handle<Toggle> freeLookToggle, layingDownToggle, movieTheaterToggle;
    Handle<Toggle> gazeToggle;
    Handle<Object> sosModeContainer;
    Handle<Toggle> sosModeToggle;
    Template layingDownPopup;
    // Phone only.
    Handle<Button> exitButton;

protected:
    void Awake() override;

private:
    void SetUpUser();
    void SetUpViewOptions();
};

}  // namespace lv
