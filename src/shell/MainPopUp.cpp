/*
 * Fills the main menu from the current sign-in state, wires its buttons and brands its parts, all
 * within SetUpPopUp. The component does not store the close action; the resume and log-out
 * handlers each capture a copy.
 */
#include "shell/MainPopUp.h"

#include <string>

#include "data/Auth.h"
#include "platform/engine/Object.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "shell/Application.h"
#include "shell/BrandManager.h"
#include "shell/IBranded.h"

namespace lv {

namespace {
void OnClick(Button* button, std::function<void()> action) {
    if (!button) return;
    // Clearing first leaves one handler per button when SetUpPopUp runs again.
    button->onClick.RemoveAllListeners();
    button->onClick.AddListener(std::move(action));
}
}  // namespace

void MainPopUp::SetUpPopUp(std::function<void()> close) {
    // Read once, so both texts agree and keep the state found at set-up.
    const bool signedIn = Auth::User.has_value();
    if (Text* t = description.Get())
        t->SetText(signedIn ? "Logged in as " + Auth::User->Name() + "." : std::string("Browsing as a guest."));
    if (Text* t = logOutText.Get()) t->SetText(signedIn ? "Log Out" : "Log In");

    OnClick(resumeButton.Get(), [close] {
        if (close) close();
    });
    OnClick(quitButton.Get(), [] { Application::Quit(); });
    // Guests take this path too: only the label differs, and the click still calls LogOut.
    OnClick(logOutButton.Get(), [close] {
        if (close) close();
        Auth::LogOut();
    });

    // Branded parts of a pop-up are created after the last ApplyBranding.
    for (IBranded* b : GetObject()->GetComponentsInChildren<IBranded>(true)) b->Brand(BrandManager::SelectedBrand());
}

}  // namespace lv
