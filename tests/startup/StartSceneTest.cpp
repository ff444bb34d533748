// The start screen and its panels: the opening sequence once per run, the hand-over to the
// main scene with its analytics event, the quit prompt and the back key, pop-up dimming,
// and the intro and disclaimer panels.
#include <optional>
#include <vector>

#include "data/Analytics.h"
#include "data/Database.h"
#include "input/BackController.h"
#include "input/InputController.h"
#include "layout/StartSceneLayout.h"
#include "platform/engine/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Text.h"
#include "shell/Application.h"
#include "shell/ConnectionChecker.h"
#include "shell/DefaultPopUp.h"
#include "shell/PopUpFixture.h"
#include "shell/SceneController.h"
#include "startup/DisclaimerMenu.h"
#include "startup/IntroMenu.h"
#include "startup/LoginMenu.h"
#include "startup/StartScene.h"

using namespace lv;
using namespace lv::test;

namespace {

// Runs the real start scene with the network, the video player and the analytics replaced by
// recorders. Tests call MakeApp to load the scenes, then drive them by clicks, the back key and
// frames, and read `events` and `backgroundVideos`.
class StartSceneTest : public PopUpTest {
protected:
    void SetUp() override {
        PopUpTest::SetUp();
        // Comes after the base set-up, since a reset of the engine would drop the replacements.
        StandIns();
    }
    void TearDown() override {
        PopUpTest::TearDown();
        // Tests install quit handlers that refer to their own local counters, so a handler left
        // behind would write to a variable that is gone.
        Application::SetQuitHandler({});
    }

    // What stands in for the rest of the app; Engine::Reset forgets it.
    void StandIns() {
        Analytics::Sink = [this](const AnalyticsEvent& e) { events.push_back(e); };
        StartScene::PlayDefaultVideo = [this] { ++backgroundVideos; };
        // No cloud here: every connection test fails at once.
        ConnectionChecker::Test = [](std::function<void(bool)> done) { done(false); };
    }

    // The app's scenes as far as the start screen needs them: the app-wide object with the
    // scene switcher and the pop-ups, the start scene, a main scene.
    void MakeApp(bool servicesOnApp = false) {
        // True selects the headset. It is set before the scenes load because the builders run
        // during the load.
        BrandManager::SetFormFactor(true);
        // This is the first scene added, so it is the one that index 0 loads below. The builder
        // runs at that load and not here.
        SceneManager::AddBuildScene("boot", [this, servicesOnApp] {
            _app = Object::Create("App");
            // These names have to match the scenes added below, or the switch from start to main
            // would not find its target.
            _app->AddComponent<SceneController>()->_scenes = {{"start"}, {"main"}};
            BuildBrandAndPopUps(_app);
            if (servicesOnApp) BuildSignInAndConnectivity(_app);
            // Loading "start" replaces the boot scene, and without this the scene switcher and the
            // pop-ups would go with it.
            _app->DontDestroyOnLoad();
        });
        SceneManager::AddBuildScene("start", BuildStartScene);
        SceneManager::AddBuildScene("main", [] { Object::Create("MainMenu"); });
        SceneManager::LoadSceneNow(0);
        SceneManager::LoadSceneNow("start");
        // One frame is enough to reach the login menu and its question, because the connection
        // test fails at once.
        Engine::RunFrames(1);
    }

    static Object* Find(const char* path) { return SceneManager::FindObject(path); }
    static DefaultPopUp* Shown() {
        // Also allows for no controller at all, so it can be called before MakeApp.
        Object* o = PopUpController::Instance ? PopUpController::Instance->Current() : nullptr;
        return o ? o->GetComponent<DefaultPopUp>() : nullptr;
    }
    static void Escape() {
        // Raises the event in place of a key press, so every listener is called before the frame
        // runs.
        InputController::OnEscape.Invoke();
        Engine::Frame();
    }

    std::vector<AnalyticsEvent> events;
    int backgroundVideos = 0;
};

TEST_F(StartSceneTest, FirstStartPlaysTheBackgroundVideoOnceThenGoesAsAGuestToTheMainScene) {
    MakeApp();
    // The opening sequence has already run by now, within the loads and the single frame of
    // MakeApp.
    EXPECT_EQ(backgroundVideos, 1);
    EXPECT_TRUE(StartScene::IntroAndDisclaimerDone);
    EXPECT_FALSE(Ui::IsVisible(Find("StartCanvas/IntroMenu")));
    EXPECT_FALSE(Ui::IsVisible(Find("StartCanvas/DisclaimerMenu")));
    EXPECT_TRUE(Ui::IsVisible(Find("StartCanvas/LoginMenu")));

    DefaultPopUp* question = Shown();
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->Description->GetText(), "Network unreachable.");
    EXPECT_EQ(question->ConfirmText->GetText(), "Retry");
    EXPECT_TRUE(ConnectionChecker::OfflineMode);
    // The cancel button is the one that continues offline, which makes this user a guest.
    ASSERT_TRUE(Ui::Click(question->CancelButton->GetObject()).reached);
    // The change of scene is not done inside the click, so frames have to pass before the active
    // scene is checked.
    Engine::RunFrames(2);
    EXPECT_EQ(SceneManager::GetActiveScene().name, "main");
    // Exactly one event, so the hand-over has not run twice.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].name, "GUEST_LOG_IN");
    ASSERT_EQ(events[0].parameters.size(), 2u);  // brand and editor only
    EXPECT_EQ(events[0].parameters[0].key, "brand");
    EXPECT_EQ(events[0].parameters[1].key, "editor");

    // After a sign-out the start screen goes straight to the login menu: no second video.
    Auth::LogOut();
    Engine::RunFrames(2);
    EXPECT_EQ(SceneManager::GetActiveScene().name, "start");
    EXPECT_TRUE(Ui::IsVisible(Find("StartCanvas/LoginMenu")));
    // The flag that the opening is done is static, so it outlives the start scene that set it, and
    // loading the scene again does not repeat the video.
    EXPECT_EQ(backgroundVideos, 1);
}

TEST_F(StartSceneTest, TheStartSceneMakesTheRunsServicesOnlyWhenTheAppWideObjectLacksThem) {
    // The first pass leaves the services to the start scene and the second puts them on the
    // app-wide object. Between them the engine is reset, which also forgets the replacements, so
    // they are installed again.
    for (bool onApp : {false, true}) {
        if (onApp) {
            Engine::Reset();
            StandIns();
        }
        MakeApp(onApp);
        // These root objects exist just when the start scene had to make the services itself.
        EXPECT_EQ(Find("SignIn") != nullptr, !onApp) << onApp;
        EXPECT_EQ(Find("Connectivity") != nullptr, !onApp) << onApp;
        ASSERT_NE(Auth::Live(), nullptr) << onApp;
        // Whichever side made the service, it has to survive scene changes, or the sign-in would
        // end with the start scene.
        EXPECT_EQ(Auth::Live()->GetObject()->IsPersistent(), true) << onApp;
        ASSERT_NE(ConnectionChecker::Instance, nullptr) << onApp;
        EXPECT_TRUE(ConnectionChecker::Instance->_offlineModePopup) << onApp;
        // Loaded again (after a sign-out), the start scene adds no second copy.
        SceneManager::LoadScene("start");
        Engine::RunFrames(2);
        int signIns = 0;
        // Counts over every persistent root and, through `true`, inactive objects as well, so a
        // disabled duplicate would be found too.
        for (Object* root : SceneManager::PersistentScene().roots) signIns += root->GetComponentsInChildren<Auth>(true).size();
        EXPECT_EQ(signIns, 1) << onApp;
    }
}

TEST_F(StartSceneTest, ASignedInUserSkipsTheLoginMenuAndIsReported) {
    FbDatabase::User user;
    user.localId = "u1";
    user.email = "alice@example.com";
    // Set before MakeApp because the start screen decides about the login menu while it loads.
    Auth::User = user;
    MakeApp();
    Engine::RunFrames(2);
    EXPECT_EQ(SceneManager::GetActiveScene().name, "main");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].name, "LOG_IN");
    const auto* email = events[0].Find("email");
    // Stops here if the parameter is missing, since the next line reads through the pointer.
    ASSERT_NE(email, nullptr);
    EXPECT_EQ(email->text, "alice@example.com");
}

TEST_F(StartSceneTest, BackAsksToQuitAndTheNextBackOnlyClosesThePrompt) {
    MakeApp();
    // While this question is open the back key would close it and not ask about quitting.
    PopUpController::Instance->Hide();  // the no-network question
    Engine::Frame();
    int quits = 0;
    Application::SetQuitHandler([&] { ++quits; });

    Escape();
    DefaultPopUp* prompt = Shown();
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(prompt->Description->GetText(), "Quit application?");
    EXPECT_EQ(prompt->ConfirmText->GetText(), "Quit");
    EXPECT_EQ(prompt->CancelText->GetText(), "Cancel");

    // With a prompt open, the key goes to the pop-up controller's Hide. The panel must not answer
    // the same key as well, or a new prompt would open at once.
    Escape();
    EXPECT_FALSE(PopUpController::IsActive());
    // Hide listens only while a pop-up is open; left registered, it would take part in the next
    // back key too.
    EXPECT_FALSE(InputController::OnEscape.Contains(PopUpController::Instance.Get(), &PopUpController::Hide));

    // The panel's own back works again; Cancel only closes, Quit quits.
    Escape();
    ASSERT_NE(Shown(), nullptr);
    ASSERT_TRUE(Ui::Click(Shown()->CancelButton->GetObject()).reached);
    EXPECT_FALSE(PopUpController::IsActive());
    EXPECT_EQ(quits, 0);
    // Closing by a button has to remove the listener just as closing by the back key does.
    EXPECT_FALSE(InputController::OnEscape.Contains(PopUpController::Instance.Get(), &PopUpController::Hide));
    Engine::Frame();
    Escape();
    ASSERT_NE(Shown(), nullptr);
    ASSERT_TRUE(Ui::Click(Shown()->ConfirmButton->GetObject()).reached);
    EXPECT_EQ(quits, 1);
}

TEST_F(StartSceneTest, TheBackServiceAndTheEscapeEventTogetherGiveOnePrompt) {
    // The back service of the app-wide object listens first and works as BackController does.
    int mainPopUps = 0;
    // Added before MakeApp so that it comes first in the list of listeners. It closes an open
    // pop-up, otherwise offers the key to OnBack, and counts a main pop-up only if OnBack is empty
    // or declines. The counter's address serves as the key of the listener.
    InputController::OnEscape.Add(HandlerKey::Of(&mainPopUps), [&] {
        if (PopUpController::IsActive()) PopUpController::Instance->Hide();
        else if (!(BackController::OnBack && BackController::OnBack())) ++mainPopUps;
    });
    MakeApp();
    PopUpController::Instance->Hide();
    Engine::Frame();
    int opened = 0;
    // Counts openings only: true adds 1 and false adds 0. It is added after the network question
    // is closed, so that one does not count.
    PopUpController::OnPanelSet.Add(HandlerKey::Of(&opened), [&](bool open) { opened += open; });

    Escape();
    // One press reaches both the service and the event's other listeners. Two prompts would give 2
    // here, and a prompt opened by one and closed by the other would fail the check on Shown
    // below.
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(mainPopUps, 0);
    ASSERT_NE(Shown(), nullptr);
    EXPECT_EQ(Shown()->Description->GetText(), "Quit application?");
    Escape();
    EXPECT_FALSE(PopUpController::IsActive());
    // Still 1, so the press that closed the prompt did not open another.
    EXPECT_EQ(opened, 1);

    // Leaving the start scene gives the back key back to the back service.
    Find("StartCanvas/LoginMenu")->SetActive(false);
    // A hook left in place would keep taking the key after its panel is gone, and the count below
    // would stay 0.
    EXPECT_FALSE(BackController::OnBack);
    Escape();
    EXPECT_EQ(mainPopUps, 1);
}

TEST_F(StartSceneTest, APopUpDimsPanelsAndKeyboardOnlyWhenTheKeyboardIsThere) {
    MakeApp();
    // The network question is open after MakeApp and would itself affect the dimming under test.
    PopUpController::Instance->Hide();
    auto* screen = Find("StartCanvas")->GetComponent<StartScene>();
    CanvasGroup* panels = screen->_canvasGroup.Get();
    ASSERT_NE(panels, nullptr);
    // A layout without a keyboard (the phone's).
    screen->_keyboardCanvasGroup = {};

    PopUpController::Instance->Alert("x", {}, "OK");
    EXPECT_FLOAT_EQ(panels->alpha, 1);  // no keyboard: nothing changes
    EXPECT_TRUE(panels->interactable);
    PopUpController::Instance->Hide();

    // The same pop-up is shown again, now with a keyboard, so the keyboard is the only difference
    // between the two halves.
    Object* keyboard = Ui::Create("Keyboard", Find("StartCanvas"));
    screen->_keyboardCanvasGroup = keyboard->AddComponent<CanvasGroup>();
    PopUpController::Instance->Alert("x", {}, "OK");
    // Both groups have to change together: dimmed to 0.3, not interactive, and letting pointer
    // rays through.
    for (CanvasGroup* g : {panels, screen->_keyboardCanvasGroup.Get()}) {
        EXPECT_FLOAT_EQ(g->alpha, 0.3f);
        EXPECT_FALSE(g->interactable);
        EXPECT_FALSE(g->blocksRaycasts);
    }
    PopUpController::Instance->Hide();
    // Closing has to restore all three properties, or the panels would look normal and still
    // ignore clicks.
    for (CanvasGroup* g : {panels, screen->_keyboardCanvasGroup.Get()}) {
        EXPECT_FLOAT_EQ(g->alpha, 1);
        EXPECT_TRUE(g->interactable);
        EXPECT_TRUE(g->blocksRaycasts);
    }
}

TEST_F(StartSceneTest, IntroFadesInPlaysItsVideoAndIsDoneOnceBySkipOrByTheVideo) {
    MakeApp();
    // Records one call to the player and keeps its `finished` callback, so the test decides when
    // the video ends.
    struct Played {
        std::string name;
        bool sphere, watermark;
        StartPanel::Action finished;
    };
    std::vector<Played> played;
    IntroMenu::PlayStreamingAssetsVideo = [&](const std::string& n, bool s, bool w, StartPanel::Action f) {
        played.push_back({n, s, w, std::move(f)});
    };
    PopUpController::Instance->Hide();
    // Takes the login menu off the screen so that only the intro is under test.
    Find("StartCanvas/LoginMenu")->SetActive(false);
    auto* intro = Find("StartCanvas/IntroMenu")->GetComponent<IntroMenu>();
    ASSERT_NE(intro, nullptr);
    // The first round ends by the video and the second by the skip button. The same panel is shown
    // twice, so it also has to start afresh each time.
    for (bool bySkip : {false, true}) {
        int done = 0;
        intro->Show([&] { ++done; });
        CanvasGroup* group = intro->_canvasGroup.Get();
        ASSERT_NE(group, nullptr);
        // The group is still fully transparent after 0.9 s and fully opaque after 2.1 s in all, so
        // the fade has to begin and finish between those times.
        Engine::RunFor(0.9);
        EXPECT_FLOAT_EQ(group->alpha, 0) << bySkip;
        Engine::RunFor(1.2);
        EXPECT_FLOAT_EQ(group->alpha, 1) << bySkip;
        // The list keeps the first round's entry, so from here on back() is used for the newest
        // call.
        ASSERT_FALSE(played.empty());
        EXPECT_EQ(played.back().name, "Intro.mp4");
        EXPECT_FALSE(played.back().sphere);
        EXPECT_FALSE(played.back().watermark);
        if (bySkip) ASSERT_TRUE(Ui::Click(intro->_skipButton->GetObject()).reached);
        played.back().finished();  // the video ends (after the skip, too)
        // In the skip round both the button and the end of the video have reported, and the caller
        // may still be told only once.
        EXPECT_EQ(done, 1) << bySkip;
        EXPECT_FALSE(intro->GetObject()->ActiveSelf());
    }
}

TEST_F(StartSceneTest, DisclaimerIsDoneOnAgreeAndBackAsksToQuit) {
    MakeApp();
    PopUpController::Instance->Hide();
    // The login menu also answers the back key while it is active, so it is switched off before
    // the disclaimer is shown.
    Find("StartCanvas/LoginMenu")->SetActive(false);
    Engine::Frame();
    auto* disclaimer = Find("StartCanvas/DisclaimerMenu")->GetComponent<DisclaimerMenu>();
    int done = 0;
    disclaimer->Show([&] { ++done; });
    Escape();
    ASSERT_NE(Shown(), nullptr);
    EXPECT_EQ(Shown()->Description->GetText(), "Quit application?");
    // Closes the prompt so that the click below can get to the Agree button.
    PopUpController::Instance->Hide();
    ASSERT_TRUE(Ui::Click(disclaimer->_agreeButton->GetObject()).reached);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(disclaimer->GetObject()->ActiveSelf());
}

}  // namespace
