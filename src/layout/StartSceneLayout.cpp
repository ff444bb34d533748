/*
 * Assembles the start scene: makes sure the services that last for the run exist, then builds one
 * canvas whose StartScene component holds the intro, disclaimer and login panels. BuildStartScene
 * sets the order, and the headset's keyboard comes last because it is wired to the finished login
 * menu. Services already found, for example on the app object, are not made again. The intro and
 * disclaimer builders store their buttons in the menu they return and attach no click handlers
 * here.
 */
#include "layout/StartSceneLayout.h"

#include "data/Auth.h"
#include "layout/KeyboardLayout.h"
#include "layout/LoginMenuLayout.h"
#include "layout/Widgets.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Template.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/InputField.h"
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
#include "menus/InputFieldSelector.h"
#include "menus/UIGenericKeyboard.h"

namespace lv {


namespace {

// Asks the test of each persistent root until one passes, skipping objects that are dead or about
// to be destroyed, so a service on its way out counts as missing. The test is a plain function
// pointer, so a lambda passed here cannot capture anything.
bool HasPersistent(bool (*has)(Object*)) {
    for (Object* root : SceneManager::PersistentScene().roots)
        if (root->IsAlive() && !root->IsDestroyPending() && has(root)) return true;
    return false;
}

void AddChecker(Object* host) {
    // Registration comes first because the lookup on the next line runs at once and needs the
    // template.
    RegisterOfflineModePopupTemplate();
    host->AddComponent<ConnectionChecker>()->_offlineModePopup = Template::Find(kOfflineModePopup);
}

// Services that live for the whole run, when the app-wide object does not carry them.
void EnsureServices() {
    // Either sign is enough to skip the creation: a live Auth, or an Auth component somewhere
    // below a persistent root.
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
    using namespace widgets;
    auto* popUp = root.AddComponent<OfflineModePopup>();
    Object* panel = Dialog(root, DialogSize());
    const float pad = Metrics().pad;
    Text* text = Label(panel, "Description", "You are offline.\nContent stored on this device is still available.",
                       Style::Body);
    // The text fills what the button and the icon leave. With pad 20 and control 100 the button
    // covers 20 to 120 from the bottom and the text starts at 140, one pad above it; at the top it
    // stops Space(1) below the icon.
    Place(text, {0, 0}, {1, 1}, {pad, 2 * pad + Metrics().control, -pad, -pad - Metrics().iconLarge - Space(1)});
    Text* icon = IconGlyph(panel, "Icon", Icon::CloudOff, Metrics().iconLarge, ColorType::secondary);
    Place(icon, {0, 1}, {1, 1}, {0, -pad - Metrics().iconLarge, 0, -pad});
    popUp->_okButton = MakeButton(panel, "OkButton", "OK");
    Place(popUp->_okButton.Get(), {0.5f, 0}, {0.5f, 0},
          Centred({Metrics().buttonWidth, Metrics().control}, {0, pad + Metrics().control / 2}));
}

Object* StartCanvas(bool vr) {
    Canvas* canvas = Ui::CreateCanvas("StartCanvas", vr ? RenderMode::WorldSpace : RenderMode::ScreenSpaceOverlay);
    Object* o = canvas->GetObject();
    if (vr) {
        // Ahead of the viewer and a little up, behind the pop-up layer (2 m), leaving room
        // below it for the on-screen keyboard.
        Ui::RectOf(o)->SetSizeDelta({1000, 900});
        o->localPosition = {0, 0.5f, 2.5f};
        // At this scale the 1000 by 900 panel measures 1.9 by 1.71.
        o->localScale = {0.0019f, 0.0019f, 0.0019f};
    } else {
        canvas->SetScaleMode(ScaleMode::ScaleWithScreenSize);
        canvas->SetReferenceResolution({1080, 1920});
    }
    return o;
}

IntroMenu* BuildIntroMenu(Object* parent) {
    using namespace widgets;
    Object* root = Group(parent, "IntroMenu");
    auto* menu = root->AddComponent<IntroMenu>();
    menu->_canvasGroup = root->AddComponent<CanvasGroup>();
    menu->_skipButton = MakeButton(root, "SkipButton", "Skip", Icon::SkipNext, Kind::Outlined);
    // The offsets count from the bottom right corner, and half the button's size is added to each,
    // so its edges, not its centre, end up one pad from the corner.
    Place(menu->_skipButton.Get(), {1, 0}, {1, 0},
          Centred({Metrics().buttonWidth, Metrics().control}, {-Metrics().buttonWidth / 2 - Metrics().pad, Metrics().pad + Metrics().control / 2}));
    // The intro plays through the app's video controller (the start sequence keeps the
    // panel hidden, so this serves a layout that shows it).
    IntroMenu::PlayStreamingAssetsVideo = [](const std::string& name, bool sphere, bool watermark,
                                             StartPanel::Action onFinished) {
        // The hook belongs to the class, not to this menu, and captures nothing, so it stays valid
        // after the menu is gone. Without a controller nothing plays and onFinished is not called.
        if (VideoController::Instance)
            VideoController::Instance->PlayStreamingAssetsVideo(name, sphere, watermark, std::move(onFinished));
    };
    return menu;
}

DisclaimerMenu* BuildDisclaimerMenu(Object* parent) {
    using namespace widgets;
    Object* root = Panel(parent, "DisclaimerMenu");
    Place(root);
    auto* menu = root->AddComponent<DisclaimerMenu>();
    const float pad = Metrics().pad * 1.5f;
    Text* text = Label(root, "Text",
                       "This app is for relaxation. It is not a medical treatment. Stop if you feel unwell and take off "
                       "the headset before you stand up.",
                       Style::Body);
    Place(text, {0, 0}, {1, 1}, {pad, 2 * pad + Metrics().control, -pad, -pad - Metrics().iconLarge - Space(2)});
    Text* icon = IconGlyph(root, "Icon", Icon::Info, Metrics().iconLarge, ColorType::primary);
    Place(icon, {0, 1}, {1, 1}, {0, -pad - Metrics().iconLarge, 0, -pad});
    menu->_agreeButton = MakeButton(root, "AgreeButton", "I agree", Icon::Check);
    Place(menu->_agreeButton.Get(), {0.5f, 0}, {0.5f, 0},
          Centred({Metrics().buttonWidth, Metrics().control}, {0, pad + Metrics().control / 2}));
    return menu;
}

// The headset has no keyboard of its own: one on screen, under the login menu's fields. Its
// enter key moves from the e-mail to the password and signs in from there.
void AddKeyboard(StartScene* screen) {
    UIGenericKeyboard* keyboard = BuildKeyboard();
    // The login menu must already be stored in the screen, as it is used here without a check.
    LoginMenu* login = screen->_loginMenu.Get();
    login->_keyboard = keyboard->GetObject();
    screen->_keyboardCanvasGroup = keyboard->GetObject()->GetComponent<CanvasGroup>();
    // The listener holds handles, not raw pointers, so a key press after either object is gone
    // ends at the first check.
    keyboard->OnEnterKeyPressed.AddListener([login = Handle<LoginMenu>(login), kb = Handle<UIGenericKeyboard>(keyboard)](
                                                const std::string&) {
        if (!login || !kb) return;
        if (kb->currentField.Get() == login->_emailField.Get()) {
            if (InputField* password = login->_passwordField.Get())
                if (auto* selector = password->GetComponent<InputFieldSelector>()) selector->Select();
        } else if (Button* signIn = login->_loginButton.Get(); signIn && signIn->IsInteractable()) {
            // Reached from any field other than the e-mail. The click is raised directly on the
            // button, so the test for interactable has to be made here to keep a disabled button
            // from signing in.
            signIn->onClick.Invoke();
        }
    });
}

}  // namespace

void RegisterOfflineModePopupTemplate() { Template::Register(kOfflineModePopup, BuildOfflineModePopup); }

// Adds both components without looking for existing ones, so call it once per run. For the start
// scene to find the checker, the object must sit below a root of the persistent scene.
void BuildSignInAndConnectivity(Object* app) {
    app->AddComponent<Auth>();
    AddChecker(app);
}

void BuildStartScene() {
    BuildScope scope;
    // Needed here as well, because EnsureServices registers the template only when it makes a
    // checker itself.
    RegisterOfflineModePopupTemplate();
    EnsureServices();

    const bool vr = BrandManager::IsVR();
    Object* canvas = StartCanvas(vr);
    auto* screen = canvas->AddComponent<StartScene>();
    screen->_canvasGroup = canvas->AddComponent<CanvasGroup>();
    screen->_skipMenu = BuildIntroMenu(canvas);
    screen->_disclaimerMenu = BuildDisclaimerMenu(canvas);
    screen->_loginMenu = BuildLoginMenu(canvas);
    if (vr) AddKeyboard(screen);
}

}  // namespace lv
