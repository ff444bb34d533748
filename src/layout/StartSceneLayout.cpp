#include "layout/StartSceneLayout.h"

#include "data/Auth.h"
#include "layout/BrandHeader.h"
#include "layout/LoginMenuLayout.h"
#include "layout/PopUpParts.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Template.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Text.h"
#include "platform/ui/Ui.h"
#include "playback/VideoController.h"
#include "shell/BrandManager.h"
#include "shell/ConnectionChecker.h"
#include "shell/OfflineModePopup.h"
#include "startup/DisclaimerMenu.h"
#include "startup/IntroMenu.h"
#include "startup/LoginMenu.h"
#include "startup/StartScene.h"

namespace lv {

using namespace UiConfiguration;
using namespace start_layout;
using popup_parts::Panel;
using popup_parts::Place;

namespace {

bool HasPersistent(bool (*has)(Object*)) {
    for (Object* root : SceneManager::PersistentScene().roots)
        if (root->IsAlive() && !root->IsDestroyPending() && has(root)) return true;
    return false;
}

void AddChecker(Object* host) {
    RegisterOfflineModePopupTemplate();
    host->AddComponent<ConnectionChecker>()->_offlineModePopup = Template::Find(kOfflineModePopup);
}

// Services that live for the whole run, when the app-wide object does not carry them.
void EnsureServices() {
    if (!Auth::Live() && !HasPersistent([](Object* o) { return o->GetComponentInChildren<Auth>(true) != nullptr; })) {
        Object* signIn = Object::Create("SignIn");
        signIn->DontDestroyOnLoad();
        signIn->AddComponent<Auth>();
    }
    if (!HasPersistent([](Object* o) { return o->GetComponentInChildren<ConnectionChecker>(true) != nullptr; })) {
        Object* connectivity = Object::Create("Connectivity");
        connectivity->DontDestroyOnLoad();
        AddChecker(connectivity);
    }
}

void BuildOfflineModePopup(Object& root) {
    const popup_parts::Metrics m = popup_parts::MetricsFor(BrandManager::IsVR());
    Place(&root, {0, 0}, {1, 1});
    auto* popUp = root.AddComponent<OfflineModePopup>();
    if (m.backdrop) Panel(&root, "Backdrop", ColorType::dark, 0.6f, {0, 0}, {1, 1});
    Object* panel = Panel(&root, "Panel", ColorType::dark, 0.95f, m.panelMin, m.panelMax);
    Line(panel, "Description", "You are offline.\nContent stored on this device is still available.",
         ColorType::light, SizeType::Large, {0.06f, 0.4f}, {0.94f, 0.92f});
    popUp->_okButton = Action(panel, "OkButton", "OK", {0.3f, 0.08f}, {0.7f, 0.32f});
}

Object* StartCanvas(bool vr) {
    Canvas* canvas = Ui::CreateCanvas("StartCanvas", vr ? RenderMode::WorldSpace : RenderMode::ScreenSpaceOverlay);
    Object* o = canvas->GetObject();
    if (vr) {
        // Ahead of the viewer, behind the pop-up layer (2 m), at the same apparent size.
        Ui::RectOf(o)->SetSizeDelta({1000, 900});
        o->localPosition = {0, 0, 2.5f};
        o->localScale = {0.0025f, 0.0025f, 0.0025f};
    } else {
        canvas->SetScaleMode(ScaleMode::ScaleWithScreenSize);
        canvas->SetReferenceResolution({1080, 1920});
    }
    return o;
}

IntroMenu* BuildIntroMenu(Object* parent) {
    Object* root = Ui::Create("IntroMenu", parent);
    Place(root, {0, 0}, {1, 1});
    auto* menu = root->AddComponent<IntroMenu>();
    menu->_canvasGroup = root->AddComponent<CanvasGroup>();
    menu->_skipButton = Action(root, "SkipButton", "Skip", {0.7f, 0.04f}, {0.95f, 0.14f});
    // The intro plays through the app's video controller (the start sequence keeps the
    // panel hidden, so this serves a layout that shows it).
    IntroMenu::PlayStreamingAssetsVideo = [](const std::string& name, bool sphere, bool watermark,
                                             StartPanel::Action onFinished) {
        if (VideoController::Instance)
            VideoController::Instance->PlayStreamingAssetsVideo(name, sphere, watermark, std::move(onFinished));
    };
    return menu;
}

DisclaimerMenu* BuildDisclaimerMenu(Object* parent) {
    Object* root = Ui::Create("DisclaimerMenu", parent);
    Place(root, {0, 0}, {1, 1});
    Panel(root, "Background", ColorType::dark, 0.92f, {0, 0}, {1, 1});
    auto* menu = root->AddComponent<DisclaimerMenu>();
    Line(root, "Text",
         "This app is for relaxation. It is not a medical treatment. Stop if you feel unwell and take off the "
         "headset before you stand up.",
         ColorType::light, SizeType::Medium, {0.08f, 0.3f}, {0.92f, 0.9f});
    menu->_agreeButton = Action(root, "AgreeButton", "I agree", {0.3f, 0.06f}, {0.7f, 0.2f});
    return menu;
}

}  // namespace

void RegisterOfflineModePopupTemplate() { Template::Register(kOfflineModePopup, BuildOfflineModePopup); }

void BuildSignInAndConnectivity(Object* app) {
    app->AddComponent<Auth>();
    AddChecker(app);
}

void BuildStartScene() {
    BuildScope scope;
    RegisterOfflineModePopupTemplate();
    EnsureServices();

    const bool vr = BrandManager::IsVR();
    Object* canvas = StartCanvas(vr);
    auto* screen = canvas->AddComponent<StartScene>();
    screen->_canvasGroup = canvas->AddComponent<CanvasGroup>();
    screen->_skipMenu = BuildIntroMenu(canvas);
    screen->_disclaimerMenu = BuildDisclaimerMenu(canvas);
    screen->_loginMenu = BuildLoginMenu(canvas, vr);
    // The brand's logo and name above the panels (white-label: from the brand file).
    if (vr) BuildBrandHeader(canvas, {0.1f, 1.02f}, {0.9f, 1.14f});
    else BuildBrandHeader(canvas, {0.1f, 0.82f}, {0.9f, 0.92f});
}

}  // namespace lv
