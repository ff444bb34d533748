// The start scene of the real app against lumivale-devcloud on loopback: the login form and
// its error alert, remember-me and the automatic sign-in with the stand-in gone, going on
// offline as a guest, and the connectivity checker switching offline when the stand-in stops.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "data/Analytics.h"
#include "data/Auth.h"
#include "data/BuildSettings.h"
#include "data/Database.h"
#include "data/Endpoint.h"
#include "devcloud/DevCloud.h"
#include "input/InputController.h"
#include "layout/AppScenes.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"
#include "platform/fs/Paths.h"
#include "platform/fs/TempDir.h"
#include "platform/http/HttpClient.h"
#include "platform/http/LoopbackServer.h"
#include "platform/settings/ProtectedStorage.h"
#include "platform/settings/Settings.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "platform/ui/Ui.h"
#include "shell/BrandManager.h"
#include "shell/ConnectionChecker.h"
#include "shell/DefaultPopUp.h"
#include "shell/Loading.h"
#include "shell/OfflineModePopup.h"
#include "shell/PopUpController.h"
#include "startup/LoginMenu.h"
#include "startup/StartScene.h"

using namespace lv;

namespace {

constexpr const char* kPassword = "alice-secret-1";
// Ends with a slash so that a field's name can be appended directly.
constexpr const char* kForm = "StartCanvas/LoginMenu/Form/";

// Keeps the cloud's data apart from the server that exposes it: the server can be stopped and
// replaced while the accounts live on in `cloud`. Restart resets the app's state but keeps the
// folders, which is how remembered sign-ins carry over from one run to the next.
class LoginFlow : public ::testing::Test {
protected:
    void SetUp() override {
        Clean();
        // The folders must be set before the brand is loaded, since brands come from the media
        // folder.
        UseFolders();
        std::string error;
        ASSERT_TRUE(BrandManager::LoadBrand("demo", &error)) << error;
        BrandManager::SetFormFactor(true);
        const Brand& brand = BrandManager::Build().brand;

        devcloud::DevCloudOptions options;
        options.dataDir = dir / "cloud";
        options.apiKeys = {brand.FirebaseWebApiKey};
        options.hashStrength = devcloud::HashStrength::Minimal;
        cloud = std::make_unique<devcloud::DevCloud>(options);
        alice = cloud->Users().Add("alice@example.com", kPassword, "Alice");
        // Signing in needs this record as well as the account; one of the tests below leaves it
        // out on purpose.
        cloud->EnsureUserRecord(brand.FirebaseProjectID, alice);
        StartServer();
        Analytics::Sink = [this](const AnalyticsEvent& e) { events.push_back(e.name); };
    }
    void TearDown() override {
        // Requests are aborted before the server stops, so none is still under way when it goes.
        Clean();
        if (server) server->Stop();
    }
    void Clean() {
        // Requests go first, while the objects that may be waiting for their answers still exist.
        HttpClient::AbortAll();
        Engine::Reset();
        // From here on a frame advances the app's clock by 1/72 s, however long it really takes.
        Time::UseSimulated(1.f / 72.f);
        Settings::Close();
        BuildSettings::Reset();
        Paths::Reset();
    }

    // The test's own data and cache; the source tree's brands, themes and catalogue.
    void UseFolders() {
        Paths::SetDataDir(dir / "data");
        Paths::SetCacheDir(dir / "cache");
        Paths::SetMediaDir(LV_SOURCE_DIR "/assets");
    }

    void StartServer() {
        // A new server may get another port, so the app's addresses are set again right after it.
        // The cloud behind it is the same, and accounts and tokens carry over.
        server = std::make_unique<devcloud::DevCloudServer>(*cloud);
        PointAt("http://127.0.0.1:" + std::to_string(server->Port()));
    }
    // Stops the server but keeps the object. A test that wants Restart to find no server must also
    // reset the pointer, or Restart will start a new one.
    void StopServer() { server->Stop(); }
    // A stopped stand-in's address stays in use: its port refuses, nothing leaves loopback.
    void PointAt(const std::string& base) {
        // Remembered so that Restart can point the app at the dead address again after Clean has
        // reset the settings.
        cloudBase = base;
        BuildSettings s;
        s.FirebaseUrl = base + "/{0}";
        s.IdentityUrl = base;
        s.SecureTokenUrl = base;
        std::string error;
        ASSERT_TRUE(BuildSettings::Use(s, &error)) << error;
        Endpoint::Reset();
    }

    // The app from its boot scene, as the runtime starts it.
    void Boot() {
        Ui::SetScreenSize({1920, 1080});
        Ui::EnsureInstalled();
        // The scenes must be registered before index 0 can be loaded.
        RegisterAppScenes();
        SceneManager::LoadSceneNow(0);
        // The boot scene moves on by itself; callers begin with the start scene active.
        ASSERT_TRUE(Engine::RunUntil([] { return SceneManager::GetActiveScene().name == "start"; }));
    }
    // A new run of the app on the same folders.
    void Restart() {
        Clean();
        UseFolders();
        BrandManager::SetFormFactor(true);
        if (server) StartServer();
        else PointAt(cloudBase);
        Analytics::Sink = [this](const AnalyticsEvent& e) { events.push_back(e.name); };
        // Cleared before booting, so a test compares only the events of the new run.
        events.clear();
        Boot();
    }

    static Object* Find(const std::string& path) { return SceneManager::FindObject(path); }
    // Null when there is no controller, when nothing is open, or when the open panel is of another
    // kind, such as the offline pop-up.
    static DefaultPopUp* Shown() {
        Object* o = PopUpController::Instance ? PopUpController::Instance->Current() : nullptr;
        return o ? o->GetComponent<DefaultPopUp>() : nullptr;
    }
    static bool Showing(const std::string& text) {
        return Shown() && Shown()->Description->GetText() == text;
    }
    // True only when the form can really take input: shown, interactable, and covered by neither a
    // pop-up nor the loading screen. The loading instance is used without a null check, so it must
    // exist by the time the form does.
    static bool FormReady() {
        Object* form = Find("StartCanvas/LoginMenu/Form");
        return form && form->ActiveInHierarchy() && CanvasGroup::EffectiveInteractable(form) &&
               !PopUpController::IsActive() && !Loading::Instance->IsVisible();
    }
    static void Click(Object* o) {
        ASSERT_NE(o, nullptr);
        // A click that something else intercepts counts as a failure. An ASSERT in a helper leaves
        // only the helper, so the calling test runs on after it.
        ASSERT_TRUE(Ui::Click(o).reached) << o->Path();
        // One frame lets the click take effect before the caller looks at the result.
        Engine::Frame();
    }
    // Typing adds to what a field already holds, so clear the field first when replacing its text;
    // an empty string leaves it unchanged. Neither field submits, so the sign-in starts with the
    // button alone.
    static void SignIn(const std::string& email, const std::string& password, bool remember = false) {
        ASSERT_TRUE(Ui::Type(Find(std::string(kForm) + "EmailField"), email, /*submit=*/false));
        ASSERT_TRUE(Ui::Type(Find(std::string(kForm) + "PasswordField"), password, /*submit=*/false));
        // A click toggles the box, so this assumes that it was off.
        if (remember) Click(Find(std::string(kForm) + "RememberMe"));
        Click(Find(std::string(kForm) + "LoginButton"));
    }
    static bool InMain() { return SceneManager::GetActiveScene().name == "main"; }

    // Members are destroyed in reverse order: the server goes before the cloud it refers to, and
    // the folder goes after both.
    lv::test::TempDir dir;
    std::unique_ptr<devcloud::DevCloud> cloud;
    std::unique_ptr<devcloud::DevCloudServer> server;
    devcloud::Account alice;
    std::vector<std::string> events;
    std::string cloudBase;
};

TEST_F(LoginFlow, AWrongPasswordIsReportedThenTheRightOneEntersTheMainScene) {
    Boot();
    ASSERT_TRUE(Engine::RunUntil(FormReady));
    EXPECT_FALSE(ConnectionChecker::OfflineMode);

    SignIn("alice@example.com", "wrong");
    // Read right after the click's single frame, before an answer is waited for.
    EXPECT_EQ(Ui::VisibleText(Find("StartCanvas/LoginMenu/Feedback")), "Logging in...");
    ASSERT_TRUE(Engine::RunUntil([] { return Showing("Invalid password."); }));
    EXPECT_FALSE(Auth::User);
    // Closing the alert is what brings the form and its hint back.
    Click(Shown()->ConfirmButton->GetObject());
    EXPECT_EQ(Ui::VisibleText(Find("StartCanvas/LoginMenu/Feedback")), "Enter your details below");
    ASSERT_TRUE(FormReady());

    // Without clearing, the field would hold "wrong" followed by the right password.
    Find(std::string(kForm) + "PasswordField")->GetComponent<InputField>()->SetText("");
    SignIn("", kPassword);  // the e-mail stays in its field
    ASSERT_TRUE(Engine::RunUntil(InMain));
    ASSERT_TRUE(Auth::User);
    EXPECT_EQ(Auth::User->email, "alice@example.com");
    // The refused attempt must leave no event: the list would otherwise hold more than these two.
    EXPECT_EQ(events, (std::vector<std::string>{"AUTH", "LOG_IN"}));
    EXPECT_FALSE(ProtectedStorage::Load(Auth::UserKey));  // remember-me was off
}

// An account the identity service knows but whose user record is missing (the stand-in
// answers the record with null): the form's alert, not "Logging in..." for ever.
TEST_F(LoginFlow, AnAccountWithoutAUserRecordGetsTheLoginAlert) {
    // Adds the account without calling EnsureUserRecord, unlike the fixture's own user.
    cloud->Users().Add("bob@example.com", "bob-secret-1", "Bob");
    Boot();
    ASSERT_TRUE(Engine::RunUntil(FormReady));
    SignIn("bob@example.com", "bob-secret-1");
    ASSERT_TRUE(Engine::RunUntil([] { return Showing("Login error."); }));
    EXPECT_FALSE(InMain());
    Click(Shown()->ConfirmButton->GetObject());
    EXPECT_EQ(Ui::VisibleText(Find("StartCanvas/LoginMenu/Feedback")), "Enter your details below");
    // The form has to be usable again without a restart, as the second sign-in relies on it.
    EXPECT_TRUE(FormReady());
    // The account that has a record still signs in from the same form.
    Find(std::string(kForm) + "EmailField")->GetComponent<InputField>()->SetText("");
    Find(std::string(kForm) + "PasswordField")->GetComponent<InputField>()->SetText("");
    SignIn("alice@example.com", kPassword);
    ASSERT_TRUE(Engine::RunUntil(InMain));
    EXPECT_EQ(Auth::User->email, "alice@example.com");
}

TEST_F(LoginFlow, EnterGoesFromTheEmailToThePasswordAndSignsIn) {
    Boot();
    ASSERT_TRUE(Engine::RunUntil(FormReady));
    // Puts the e-mail field into editing, since key events go to the field being edited. The first
    // Enter moves on to the password and the second one submits.
    Click(Find(std::string(kForm) + "EmailField"));
    // As the window delivers a keyboard's typing: to whichever field is being edited.
    for (const KeyboardEvent& k : {KeyboardEvent{"alice@example.com", EditKey::None, false},
                                   KeyboardEvent{"", EditKey::Enter, false}, KeyboardEvent{kPassword, EditKey::None, false},
                                   KeyboardEvent{"", EditKey::Enter, false}})
        EventSystem::QueueKeyboard(k);
    ASSERT_TRUE(Engine::RunUntil(InMain));
    ASSERT_TRUE(Auth::User);
    EXPECT_EQ(Auth::User->email, "alice@example.com");
}

TEST_F(LoginFlow, ARememberedUserSkipsTheFormOnlineAndOfflineAlike) {
    Boot();
    ASSERT_TRUE(Engine::RunUntil(FormReady));
    SignIn("alice@example.com", kPassword, /*remember=*/true);
    ASSERT_TRUE(Engine::RunUntil(InMain));
    // The stored sign-in is what the two restarts below depend on.
    ASSERT_TRUE(ProtectedStorage::Load(Auth::UserKey));

    Restart();
    // Waits for the main scene without touching the form; the stored user alone must lead there.
    ASSERT_TRUE(Engine::RunUntil(InMain));
    ASSERT_TRUE(Auth::User);
    EXPECT_FALSE(ConnectionChecker::OfflineMode);
    EXPECT_EQ(events, std::vector<std::string>{"LOG_IN"});  // no AUTH for an automatic sign-in

    StopServer();
    // With the pointer empty, Restart reuses the old address and connections to it are refused.
    server.reset();
    Restart();
    ASSERT_TRUE(Engine::RunUntil(InMain));
    ASSERT_TRUE(Auth::User);
    // No server can answer here, so the identity has to come from what was stored on the device.
    EXPECT_EQ(Auth::User->localId, alice.localId);
    EXPECT_TRUE(ConnectionChecker::OfflineMode);
}

TEST_F(LoginFlow, ARememberedSignInTheCloudRefusesIsForgottenAndTheFormSaysItExpired) {
    Boot();
    ASSERT_TRUE(Engine::RunUntil(FormReady));
    SignIn("alice@example.com", kPassword, /*remember=*/true);
    ASSERT_TRUE(Engine::RunUntil(InMain));
    // The password is changed elsewhere: the remembered tokens are refused from now on.
    cloud->Users().Add("alice@example.com", "alice-new-secret", "Alice", /*replace=*/true);

    Restart();
    ASSERT_TRUE(Engine::RunUntil(FormReady));
    EXPECT_FALSE(Auth::User);
    // A refusal is an answer: the cloud was reached, so the app must not treat it as a lost
    // connection.
    EXPECT_FALSE(ConnectionChecker::OfflineMode);
    // The refused sign-in is removed, or the next start would try it again.
    EXPECT_FALSE(ProtectedStorage::Load(Auth::UserKey));
    EXPECT_EQ(Ui::VisibleText(Find("StartCanvas/LoginMenu/Feedback")), LoginMenu::SignInExpiredText);
    SignIn("alice@example.com", "alice-new-secret");
    ASSERT_TRUE(Engine::RunUntil(InMain));
    EXPECT_FALSE(ConnectionChecker::OfflineMode);
}

TEST_F(LoginFlow, WithTheStandInDownAGuestContinuesOffline) {
    // SetUp has already started a server, so it is taken down before the app makes its first
    // request.
    StopServer();
    server.reset();
    Boot();
    ASSERT_TRUE(Engine::RunUntil([] { return Showing("Network unreachable."); }));
    EXPECT_TRUE(ConnectionChecker::OfflineMode);
    EXPECT_EQ(Shown()->ConfirmText->GetText(), "Retry");
    // Confirm would retry; Cancel is the way on as a guest.
    Click(Shown()->CancelButton->GetObject());
    ASSERT_TRUE(Engine::RunUntil(InMain));
    EXPECT_FALSE(Auth::User);
    EXPECT_EQ(events, std::vector<std::string>{"GUEST_LOG_IN"});
}

TEST_F(LoginFlow, StoppingTheStandInSwitchesOfflineWithinSixSecondsAndShowsThePopUpOnce) {
    Boot();
    ASSERT_TRUE(Engine::RunUntil(FormReady));
    SignIn("alice@example.com", kPassword);
    ASSERT_TRUE(Engine::RunUntil(InMain));
    // Waits for a good check first, so the switch measured below is caused by the stop and not by
    // the start.
    ASSERT_TRUE(Engine::RunUntil([] { return ConnectionChecker::LastCheckOK; }));
    EXPECT_FALSE(ConnectionChecker::OfflineMode);

    int opened = 0;
    // The handler receives true for opening and false for closing, so adding the flag counts
    // openings only.
    PopUpController::OnPanelSet.Add(HandlerKey::Of(&opened), [&](bool open) { opened += open; });
    StopServer();
    const double stopped = Time::Now();
    ASSERT_TRUE(Engine::RunUntil([] { return ConnectionChecker::OfflineMode; }));
    // Measured on the simulated clock, with half a second of slack over the six seconds in the
    // test's name.
    EXPECT_LE(Time::Now() - stopped, 6.5);
    ASSERT_TRUE(Engine::RunUntil([] { return PopUpController::IsActive(); }));
    Object* popUp = PopUpController::Instance->Current();
    ASSERT_NE(popUp, nullptr);
    ASSERT_NE(popUp->GetComponent<OfflineModePopup>(), nullptr);
    const double shownAt = Time::Now();
    // Lets 12 more seconds pass with the server still down, so repeated failed checks have time to
    // open a second pop-up if they were going to.
    Engine::RunUntil([&] { return Time::Now() - shownAt > 12; });
    EXPECT_EQ(opened, 1);
    EXPECT_FALSE(ConnectionChecker::LastCheckOK);

    // OK reloads the main scene; the stand-in coming back does not end offline mode.
    const auto serial = SceneManager::GetActiveScene().serial;
    Click(popUp->Find("Panel/OkButton"));
    // Main is replaced by main, so its name cannot show the reload; a changed serial does.
    ASSERT_TRUE(Engine::RunUntil([&] { return SceneManager::GetActiveScene().serial != serial; }));
    EXPECT_TRUE(InMain());
    StartServer();
    ASSERT_TRUE(Engine::RunUntil([] { return ConnectionChecker::LastCheckOK; }));
    // A good check alone does not clear the mode: LastCheckOK tells of the latest attempt, while
    // OfflineMode stays set.
    EXPECT_TRUE(ConnectionChecker::OfflineMode);
}

}  // namespace
