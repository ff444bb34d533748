/*
 * Takes the user from an inactive set of panels to the main scene. Awake hides the panels before
 * Start picks the path: straight to the login menu when the static flag is set, otherwise through
 * the video hook first. The login menu then holds a callback that leads on to the main scene. The
 * flag is static, so it outlives this component and a later start screen skips the video.
 */
#include "startup/StartScene.h"

#include "data/Analytics.h"
#include "data/Auth.h"
#include "data/Database.h"
#include "platform/engine/Object.h"
#include "platform/engine/Scene.h"
#include "platform/ui/CanvasGroup.h"
#include "shell/PopUpController.h"
#include "shell/SceneController.h"
#include "startup/DisclaimerMenu.h"
#include "startup/IntroMenu.h"
#include "startup/LoginMenu.h"

namespace lv {

namespace {
// Deactivates the object directly instead of calling Done, so no stored completion callback runs.
// A null or already inactive panel is left alone.
void Hide(StartPanel* panel) {
    if (panel && panel->GetObject()->ActiveSelf()) panel->GetObject()->SetActive(false);
}
}  // namespace

void StartScene::Awake() {
    // After a sign-out the start screen goes straight to the login menu.
    Auth::OnUserLogout.Add([] { IntroAndDisclaimerDone = true; });
    Hide(_skipMenu.Get());
    Hide(_disclaimerMenu.Get());
    Hide(_loginMenu.Get());
}

void StartScene::ResetStatics() {
    IntroAndDisclaimerDone = false;
    PlayDefaultVideo = {};
}

void StartScene::Start() {
    if (IntroAndDisclaimerDone) ShowLoginMenu();
    else RunIntro();
}

void StartScene::RunIntro() {
    if (PlayDefaultVideo) PlayDefaultVideo();
    ShowLoginMenu();
}

void StartScene::ShowLoginMenu() {
    IntroAndDisclaimerDone = true;
    StopAllRoutines();
    // The login panel keeps the callback, so it captures a handle and does nothing if this
    // component is gone by then.
    Handle<StartScene> self(this);
    if (LoginMenu* login = _loginMenu.Get())
        login->Show([self] {
            if (StartScene* s = self.Get()) s->ToMainScene();
        });
}

void StartScene::ToMainScene() {
    // A signed-in user without an email still counts as a login, reported with an empty string.
    if (Auth::User) Analytics::OnLogIn(Auth::User->email.value_or(std::string()));
    else Analytics::OnGuestAccess();
    Database::ResetExperiences();
    if (SceneController::Instance) SceneController::Instance->LoadScene(Scenes::main);
    else SceneManager::LoadScene("main");
}

void StartScene::OnEnable() { PopUpController::OnPanelSet.Add(this, &StartScene::OnPanelSet); }

void StartScene::OnDisable() { PopUpController::OnPanelSet.Remove(this, &StartScene::OnPanelSet); }

void StartScene::OnPanelSet(bool state) {
    CanvasGroup* keyboard = _keyboardCanvasGroup.Get();
    if (!keyboard) return;
    // An open pop-up gives 0.3 and false; closing it gives 1 and true.
    const float alpha = state ? PopUpDim : 1.f;
    keyboard->Set(alpha, !state);
    if (CanvasGroup* panels = _canvasGroup.Get()) panels->Set(alpha, !state);
}

}  // namespace lv
