// Phone navigation states, panel switching, back rules, bottom bar; headset tabs; the side
// panel; the auto-hiding phone video controls.
#include "MenusFixture.h"

#include "data/Auth.h"
#include "data/LocalMetadata.h"
#include "layout/BrandAndPopUps.h"
#include "menus/BottomBar.h"
#include "menus/LeftPanel.h"
#include "menus/MainStart.h"
#include "menus/MainTabToggle.h"
#include "menus/MobilePanelReset.h"
#include "menus/mobileBackController.h"
#include "menus/mobileUIWorkflow.h"
#include "menus/mobileVideoPanelAppearControl.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/ToggleGroup.h"
#include "platform/xr/XrSettings.h"
#include "shell/PopUpController.h"
#include "store/ContentDownloader.h"

using namespace lv;
using namespace lv::test;

namespace {

// The parts of the hand-built phone layout that the tests look at; BuildPhone fills the pointers,
// which belong to the object tree and not to this struct.
struct Phone {
    mobileStates* states;
    mobileUIWorkflow* flow;
    Object *home, *scenic, *audio, *settings;
    int changes = 0;
};

}  // namespace

class NavigationTest : public MenusFixture {
protected:
    Phone phone{};

    // Wires the navigation state and the workflow to four bare objects that stand for the panels.
    // It takes the place of Build, so tests of navigation need no canvas, cards or loaded
    // catalogue.
    void BuildPhone() {
        BrandManager::SetFormFactor(false);
        // Stays open to the end of the function, so that the workflow has its states and all four
        // panels assigned when the scope closes.
        BuildScope scope;
        Object* root = Object::Create("Main");
        phone.states = root->AddComponent<mobileStates>();
        phone.home = Object::Create("Home", root);
        phone.scenic = Object::Create("Scenic", root);
        phone.audio = Object::Create("Audio", root);
        phone.settings = Object::Create("Settings", root);
        phone.flow = root->AddComponent<mobileUIWorkflow>();
        phone.flow->states = phone.states;
        phone.flow->experienceSelector = phone.home;
        phone.flow->scenic = phone.scenic;
        phone.flow->audioArea = phone.audio;
        phone.flow->settings = phone.settings;
    }
    // Fixed order: home, scenic, audio, settings. The expected lists in the tests rely on it, so
    // {false, true, false, false} means only scenic is on.
    std::vector<bool> Shown() const {
        return {phone.home->ActiveSelf(), phone.scenic->ActiveSelf(), phone.audio->ActiveSelf(),
                phone.settings->ActiveSelf()};
    }
};

TEST_F(NavigationTest, BackRulesByState) {
    BuildPhone();
    // Each pair is a state and the state after one step back. Equal states mean that back has
    // nothing to do: {home, home} must stay put and make GoBack return false.
    const std::pair<mbStates, mbStates> rules[] = {
        {mbStates::settings, mbStates::home},       {mbStates::scenicVideo, mbStates::home},
        {mbStates::interactivePicker, mbStates::home}, {mbStates::downloads, mbStates::home},
        {mbStates::tutorial, mbStates::home},       {mbStates::playlist, mbStates::home},
        {mbStates::audioOnly, mbStates::playlist},  {mbStates::audioPlayer, mbStates::playlist},
        {mbStates::home, mbStates::home},           {mbStates::scenicAudio, mbStates::scenicAudio},
        {mbStates::scenicResult, mbStates::scenicResult}, {mbStates::interactiveAudio, mbStates::interactiveAudio},
        {mbStates::interactiveResult, mbStates::interactiveResult},
    };
    for (auto [from, to] : rules) {
        // Written straight to the field instead of through appState, so each case starts in
        // exactly this state without any panel switch.
        phone.states->currentState = from;
        EXPECT_EQ(mobileBackController::GoBack(), from != to) << static_cast<int>(from);
        EXPECT_EQ(phone.states->currentState, to) << static_cast<int>(from);
    }
}

TEST_F(NavigationTest, TheSamePanelAgainRestartsItAndStatesWithoutPanelLeaveTheScreen) {
    BuildPhone();
    // One frame lets the start-up work happen first, so the enables counted below come from the
    // appState calls alone.
    Run(1);
    EXPECT_EQ(Screen::SleepTimeout(), Screen::NeverSleep);
    int enables = 0;
    struct Counter : Component {
        int* n = nullptr;
        void OnEnable() override { ++*n; }
    };
    // Relies on scenic being hidden by now: on an active object OnEnable could run inside
    // AddComponent, while n is still null.
    phone.scenic->AddComponent<Counter>()->n = &enables;
    phone.states->appState(mbStates::scenicVideo);
    phone.states->appState(mbStates::scenicVideo);
    // The first call shows the panel, the second switches it off and on again. Without that
    // restart the count would stay at 1.
    EXPECT_EQ(enables, 2);
    EXPECT_EQ(Shown(), (std::vector<bool>{false, true, false, false}));
    phone.states->appState(mbStates::home);
    phone.states->appState(mbStates::audioOnly);  // no panel of its own
    // Home was the last panel opened and stays on, because audioOnly switches none.
    EXPECT_EQ(Shown(), (std::vector<bool>{true, false, false, false}));
    phone.states->appState(mbStates::audioPlayer);
    EXPECT_TRUE(mobileBackController::GoBack());
    // Back from audioPlayer leads to the playlist, which shows the audio panel; the next step back
    // leads home.
    EXPECT_EQ(Shown(), (std::vector<bool>{false, false, true, false}));
    EXPECT_TRUE(mobileBackController::GoBack());
    EXPECT_EQ(Shown(), (std::vector<bool>{true, false, false, false}));
}

TEST_F(NavigationTest, APhoneOpensOnTheTrackPickerWhenThePlaylistIsEmpty) {
    // Comes before BuildPhone and the first frame, so the catalogue is in place when start-up
    // looks for it.
    WriteCatalogue(kMenusCatalogue);
    BuildPhone();
    std::vector<mbStates> seen;
    // Subscribed before any frame runs, so that the opening playlist state is recorded as well as
    // the one that follows it.
    mobileStates::screenChange.Add(HandlerKey::Of(this), [&] { seen.push_back(phone.states->currentState); });
    ASSERT_TRUE(Engine::RunUntil([&] { return seen.size() >= 2; }));
    // screenChange is static and outlives this test, while the handler refers to the local `seen`,
    // so it has to go before the function returns.
    mobileStates::screenChange.Remove(HandlerKey::Of(this));
    EXPECT_EQ(seen, (std::vector<mbStates>{mbStates::playlist, mbStates::audioOnly}));
    // audioOnly brings no panel of its own; the audio panel is on because the playlist state
    // before it opened it.
    EXPECT_EQ(Shown(), (std::vector<bool>{false, false, true, false}));
}

TEST_F(NavigationTest, TheBottomBarMarksTheButtonOfTheAudioState) {
    BuildPhone();
    Object* barObject = Object::Create("Bar");
    auto* bar = barObject->AddComponent<BottomBar>();
    CanvasGroup* groups[3];
    // Created in the order add track, playlist, now playing, which is also the order of the alphas
    // in the table below.
    for (auto*& g : groups) g = Object::Create("B", barObject)->AddComponent<CanvasGroup>();
    bar->addTrackGroup = groups[0];
    bar->playlistGroup = groups[1];
    bar->nowPlayingGroup = groups[2];
    Run(1);
    // Alpha 1 marks the active button and 0.4 dims the others; states outside the audio area dim
    // all three.
    const std::pair<mbStates, std::array<float, 3>> cases[] = {
        {mbStates::audioOnly, {1, 0.4f, 0.4f}},
        {mbStates::playlist, {0.4f, 1, 0.4f}},
        {mbStates::audioPlayer, {0.4f, 0.4f, 1}},
        {mbStates::home, {0.4f, 0.4f, 0.4f}},
        {mbStates::scenicVideo, {0.4f, 0.4f, 0.4f}},
    };
    // All cases run on the same bar, so each also checks that the mark before it is cleared: going
    // from audioOnly to playlist must take the first group from 1 back to 0.4.
    for (const auto& [state, alphas] : cases) {
        phone.states->appState(state);
        for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(groups[i]->alpha, alphas[i]) << static_cast<int>(state) << " " << i;
    }
}

TEST_F(NavigationTest, ASecondNavigationStateRemovesItself) {
    BuildPhone();
    // Held by a Handle because the component goes away during the next frame; a raw pointer would
    // dangle, while the handle can still be asked whether it is alive.
    const Handle<mobileStates> second(Object::Create("Other")->AddComponent<mobileStates>());
    Run(1);
    EXPECT_EQ(mobileStates::Instance, phone.states);
    EXPECT_FALSE(second.Alive());
}

TEST_F(NavigationTest, HeadsetTabsShowTheirPanelAndReopenTheLastOneAfterASceneChange) {
    BrandManager::SetFormFactor(true);
    // Makes a bar with three tabs and a panel for each, with tab 0 switched on. It runs twice, to
    // stand for the scene being loaded again.
    auto build = [] {
        BuildScope scope;
        Object* bar = Object::Create("Tabs");
        auto* group = bar->AddComponent<ToggleGroup>();
        std::vector<Object*> panels;
        for (int i = 0; i < 3; ++i) {
            Object* tab = Object::Create("Tab" + std::to_string(i), bar);
            auto* toggle = tab->AddComponent<Toggle>();
            // Done without notification and before the toggle joins its group, so no handler
            // reacts to a half-built tab and the group starts with exactly one toggle on.
            toggle->SetIsOnWithoutNotify(i == 0);
            toggle->SetGroup(group);
            panels.push_back(Object::Create("Panel" + std::to_string(i)));
            auto* t = tab->AddComponent<MainTabToggle>();
            t->toggle = toggle;
            t->panel = panels.back();
        }
        bar->AddComponent<TabController>()->tabGroup = group;
        return std::pair{bar, panels};
    };
    auto [bar, panels] = build();
    Run(1);
    EXPECT_TRUE(panels[0]->ActiveSelf());
    EXPECT_FALSE(panels[2]->ActiveSelf());
    auto* tabs = bar->GetComponent<TabController>();
    tabs->ChangeToTab(2);
    EXPECT_TRUE(panels[2]->ActiveSelf());
    EXPECT_FALSE(panels[0]->ActiveSelf());
    // LastTab holds the tab that is open now and PreviousTab the one before it. ChangeToLastTab
    // below therefore goes to 0, not to 2.
    EXPECT_EQ(TabController::LastTab, 2);
    EXPECT_EQ(TabController::PreviousTab, 0);
    tabs->ChangeToLastTab();
    EXPECT_TRUE(panels[0]->ActiveSelf());
    // Valid indices here are 0 to 2; any other leaves the open panel as it is.
    tabs->ChangeToTab(7);  // no such tab
    EXPECT_TRUE(panels[0]->ActiveSelf());
    // Leaves tab 1 as the remembered one. It differs from tab 0, which build() switches on, so the
    // check after the rebuild cannot pass by default.
    tabs->ChangeToTab(1);

    // A new menu (the scene loaded again) opens on tab 1.
    Object::DestroyImmediate(bar);
    // The panels are not children of the bar, so destroying the bar does not take them along.
    for (Object* p : panels) Object::DestroyImmediate(p);
    auto [bar2, panels2] = build();
    Run(1);
    EXPECT_TRUE(panels2[1]->ActiveSelf());
    EXPECT_FALSE(panels2[0]->ActiveSelf());
}

TEST_F(NavigationTest, TheSidePanelKeepsItsFixedPartsAndHidesTheDefaultOfflineWithoutTutorial) {
    // Kept on the heap so that it can be ended by the delete below, halfway through the function,
    // while root and panel stay in view.
    BuildScope* scope = new BuildScope;
    Object* root = Object::Create("Side");
    auto* panel = root->AddComponent<LeftPanel>();
    panel->fadeGroup = root->AddComponent<CanvasGroup>();
    panel->defaultObject = Object::Create("Default", root);
    panel->backButton = Object::Create("Back", root)->AddComponent<Button>();
    delete scope;
    Template card("Card", [](Object&) {});
    panel->AddCard(card);
    panel->AddCard(card);
    // With cards in the panel the back button shows and the default object makes way for them.
    EXPECT_TRUE(panel->backButton->GetObject()->ActiveSelf());
    EXPECT_FALSE(panel->defaultObject->ActiveSelf());
    panel->ClearObjects();
    // The cleared cards may leave the tree only once a frame has run, so the children are counted
    // after it.
    Run(1);
    // The two left are Default and Back; both cards are gone.
    EXPECT_EQ(root->ChildCount(), 2u);
    EXPECT_FALSE(panel->backButton->GetObject()->ActiveSelf());
    EXPECT_TRUE(panel->defaultObject->ActiveSelf());
    ConnectionChecker::OfflineMode = true;  // and the tutorial is not on the device
    // A negative version means that there is no local copy. This is a precondition of the next
    // check: with a tutorial on the device, the default object would not have to hide.
    ASSERT_LT(ContentDownloader::GetLocalVersion(LocalMetadata::Tutorial()), 0);
    panel->EnableBack(false);
    EXPECT_FALSE(panel->defaultObject->ActiveSelf());
    panel->SetVisible(false);
    EXPECT_FLOAT_EQ(panel->fadeGroup->alpha, 0);
    // Alpha alone does not stop a canvas group from taking clicks, so hiding must also switch off
    // its raycasts.
    EXPECT_FALSE(panel->fadeGroup->blocksRaycasts);
}

TEST_F(NavigationTest, TheOpeningPanelOpensTheScenicTab) {
    BuildScope* scope = new BuildScope;
    Object* root = Object::Create("Home");
    auto* start = root->AddComponent<MainStart>();
    Object* side = Object::Create("Side");
    auto* panel = side->AddComponent<LeftPanel>();
    panel->fadeGroup = side->AddComponent<CanvasGroup>();
    // Starts hidden, so the alpha of 1 after the first frame has to come from MainStart.
    panel->fadeGroup->alpha = 0;
    start->_leftPanel = panel;
    start->_scenicButton = Ui::Create("Scenic", Ui::CreateCanvas("C")->GetObject())->AddComponent<Button>();
    // The button needs a graphic for the pointer to hit, and Ui::Click goes through a real hit
    // test.
    start->_scenicButton->GetObject()->AddComponent<Image>();
    start->_scenicToggle = Object::Create("Toggle")->AddComponent<Toggle>();
    delete scope;
    Run(1);
    EXPECT_FLOAT_EQ(panel->fadeGroup->alpha, 1);
    Ui::SetScreenSize({1080, 1920});
    ASSERT_TRUE(Ui::Click(start->_scenicButton->GetObject()).clicked);
    EXPECT_TRUE(start->_scenicToggle->IsOn());
    // Switching the opening panel off must take the side panel with it, though the two are
    // separate objects.
    root->SetActive(false);
    EXPECT_FLOAT_EQ(panel->fadeGroup->alpha, 0);
}

// The phone video controls hide 3 s + 0.4 s after the last touch; a held control keeps
// them up.
TEST_F(NavigationTest, PhoneVideoControlsHideAfterTheLastTouch) {
    Object* root = Object::Create("Video");
    auto* control = root->AddComponent<mobileVideoPanelAppearControl>();
    control->panelGroup = root->AddComponent<CanvasGroup>();
    bool hidden = false;
    int taps = 0;
    control->hidePanel = [&] { hidden = true; };
    control->Tapped = [&] { ++taps; };
    auto* reset = Object::Create("Slider", root)->AddComponent<MobilePanelReset>();
    reset->panelControl = control;
    Run(1);
    PointerEventData e;
    control->OnPointerDown(e);
    EXPECT_EQ(taps, 1);
    const double start = Time::Now();
    // The limit of 5 leaves room above the expected 3.4 s, so a late hide fails the check below
    // with its actual time.
    ASSERT_TRUE(Engine::RunUntil([&] { return hidden; }, 5));
    // The tolerance covers a few frames: 0.05 s is 3.6 frames at 72 per second.
    EXPECT_NEAR(Time::Now() - start, 3.4, 0.05);
    EXPECT_FLOAT_EQ(control->panelGroup->alpha, 0);

    hidden = false;
    // Pressing the slider must bring the hidden panel back up as well as hold it there, since
    // alpha is at 0 by now.
    reset->OnPointerDown(e);
    // 360 frames are 5 s, well past 3.4 s, so a countdown still running during the hold would have
    // hidden the panel.
    for (int i = 0; i < 72 * 5; ++i) Engine::Frame();  // held 5 s
    EXPECT_FALSE(hidden);
    EXPECT_FLOAT_EQ(control->panelGroup->alpha, 1);
    reset->OnPointerUp(e);
    // The full 3.4 s count from the release, not from the press.
    const double released = Time::Now();
    ASSERT_TRUE(Engine::RunUntil([&] { return hidden; }, 5));
    EXPECT_NEAR(Time::Now() - released, 3.4, 0.05);
}

// The account pop-up of the bottom bar, signed in and as a guest; confirming signs out.
TEST_F(NavigationTest, TheAccountButtonOffersSigningOutOrIn) {
    // An empty name stands for the guest.
    struct Case {
        std::optional<std::string> name;
        const char *text, *confirm;
    } cases[] = {{"Ann", "Logged in as Ann", "Log out"}, {std::nullopt, "Not logged in", "Log in"}};
    for (const Case& c : cases) {
        BrandManager::SetFormFactor(false);
        Object* app = nullptr;
        {
            BuildScope scope;
            app = Object::Create("App");
            BuildBrandAndPopUps(app);
        }
        // The guest case leaves User untouched and so counts on it being empty, which the sign-out
        // at the end of the signed-in case ensures. Keep this in mind when adding or reordering
        // cases.
        if (c.name) {
            Auth::User.emplace();
            Auth::User->displayName = *c.name;
        }
        auto* bar = Object::Create("Bar")->AddComponent<BottomBar>();
        Run(1);
        bar->OpenAccount();
        Run(1);
        Object* shown = PopUpController::Instance->Current();
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(Ui::VisibleText(shown->Find("Panel/Description")), c.text);
        EXPECT_EQ(Ui::VisibleText(shown->Find("Panel/Buttons/CancelButton")), "Cancel");
        Object* confirm = shown->Find("Panel/Buttons/ConfirmButton");
        ASSERT_NE(confirm, nullptr);
        EXPECT_EQ(Ui::VisibleText(confirm), c.confirm);
        ASSERT_TRUE(Ui::Click(confirm).clicked);
        // For the guest this only shows that confirming does not fill in a user by itself.
        EXPECT_FALSE(Auth::User.has_value());
        // Each round builds its own app and pop-ups, so the objects of this one are dropped before
        // the next begins.
        Engine::Reset();
    }
}
