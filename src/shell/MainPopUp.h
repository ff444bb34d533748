#pragma once
// The headset's main menu pop-up, opened by the back key when no screen takes it: who is
// signed in, resume, quit, and log out (or log in, for a guest).
#include <functional>

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "shell/IPopUp.h"

namespace lv {

class Button;
class Text;

class MainPopUp : public Component, public IPopUp {
public:
    Handle<Text> description;
    Handle<Button> resumeButton;
    Handle<Button> quitButton;
    Handle<Button> logOutButton;
    Handle<Text> logOutText;

    void SetUpPopUp(std::function<void()> close) override;
};

}  // namespace lv
