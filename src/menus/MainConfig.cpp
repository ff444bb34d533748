/*
 * Fills the settings screen when it wakes and connects its controls. The user line and button are
 * set up on every device; then the headset gets the viewing options and the others the exit
 * button. The viewing toggles start from the values held by ViewScroll and OculusGoController and
 * write changes straight back. Their listeners look ViewScroll up at each use, so it may be
 * absent.
 */
#include "menus/MainConfig.h"

#include <string>

#include "data/Auth.h"
#include "input/OculusGoController.h"
#include "menus/LayingDownPopup.h"
#include "menus/ToggleExtensions.h"
#include "platform/engine/Object.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "playback/ViewScroll.h"
#include "shell/Application.h"
#include "shell/BrandManager.h"
#include "shell/Common.h"
#include "shell/PopUpController.h"

namespace lv {

void MainConfig::Awake() {
    SetUpUser();
    if (BrandManager::IsVR()) {
        SetUpViewOptions();
    } else if (Button* exit = exitButton.Get()) {
        exit->onClick.AddListener([] { Application::Quit(); });
    }
}

void MainConfig::SetUpUser() {
    const bool signedIn = Auth::User.has_value();
    if (Text* t = userText.Get()) {
        std::string line = GuestText;
        if (signedIn) {
            line = LoggedInFormat;
            // The format has to contain {0}: without it find returns npos and replace throws.
            line.replace(line.find("{0}"), 3, Auth::User->Name());
        }
        t->SetText(line);
    }
    if (Text* t = userButtonText.Get()) t->SetText(signedIn ? LogOutCaption : LogInCaption);
    // Both sign out: the start scene then offers the sign-in form.
    if (Button* b = userButton.Get()) b->onClick.AddListener([] { Auth::LogOut(); });
}

void MainConfig::SetUpViewOptions() {
    // Without a ViewScroll the toggles read free look, and setMode below does nothing.
    auto mode = [] { return ViewScroll::Instance ? ViewScroll::Instance->Mode() : ViewMode::FreeLook; };
    // The listeners carry their own copy of the template, so they do not refer back to this
    // component.
    const Template popUp = layingDownPopup;
    auto setMode = [popUp](ViewMode m) {
        if (!ViewScroll::Instance) return;
        ViewScroll::Instance->SetMode(m);
        // The mode is already applied here, whether or not the pop-up follows. The stored choice
        // is read at each pick, so switching the pop-up off counts from the next one.
        if (m == ViewMode::LayingDown && !Common::GetBoolSetting(DontShowLayingDownKey, false) &&
            PopUpController::Instance)
            PopUpController::Instance->Display<LayingDownPopup>(popUp);
    };
    ToggleExtensions::TieToValue<ViewMode>(freeLookToggle.Get(), ViewMode::FreeLook, mode, setMode);
    ToggleExtensions::TieToValue<ViewMode>(layingDownToggle.Get(), ViewMode::LayingDown, mode, setMode);
    ToggleExtensions::TieToValue<ViewMode>(movieTheaterToggle.Get(), ViewMode::MovieTheaterScreen, mode, setMode);

    const Handle<Object> sos = sosModeContainer;
    // The SOS options show only while gaze auto-click is on: this sets the first state, and the
    // gaze toggle's listener follows later changes. Hiding them leaves SosMode as it was.
    if (Object* o = sos.Get()) o->SetActive(OculusGoController::ForceAutoClickGaze);
    if (Toggle* gaze = gazeToggle.Get()) {
        // Without notifying, so that filling in the screen is not taken for a choice by the user.
        gaze->SetIsOnWithoutNotify(OculusGoController::ForceAutoClickGaze);
        gaze->onValueChanged.AddListener([sos](bool on) {
            OculusGoController::ForceAutoClickGaze = on;
            if (Object* o = sos.Get()) o->SetActive(on);
        });
    }
    if (Toggle* t = sosModeToggle.Get()) {
        t->SetIsOnWithoutNotify(ViewScroll::Instance && ViewScroll::Instance->SosMode);
        t->onValueChanged.AddListener([](bool on) {
            if (ViewScroll::Instance) ViewScroll::Instance->SosMode = on;
        });
    }
}

}  // namespace lv
