// Offline mode: the checker's timing, the pop-up once per switch, late answers, the wait for
// an open sync pop-up, and what the pop-up's OK does to the screens of the active scene.
#include <functional>
#include <vector>

#include "PopUpFixture.h"
#include "layout/StartSceneLayout.h"
#include "platform/engine/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "shell/ConnectionChecker.h"
#include "shell/OfflineModeIndicator.h"
#include "shell/OfflineModePopup.h"
#include "shell/OnlineOnlySelectable.h"

using namespace lv;
using namespace lv::test;

namespace {

class ConnectionCheckerTest : public PopUpTest {
protected:
    void SetUp() override {
        PopUpTest::SetUp();
        RecordTests();
        MakeService(true);
        RegisterOfflineModePopupTemplate();
        PopUpController::OnPanelSet.Add(HandlerKey::Of(this, &opened), [this](bool open) { opened += open; });
    }
    // Each test of the checker is recorded with its start time; the test answers it.
    // Engine::Reset forgets this stand-in.
    void RecordTests() {
        ConnectionChecker::Test = [this](std::function<void(bool)> done) {
            starts.push_back(Time::Now());
            pending.push_back(std::move(done));
            if (autoAnswer) pending.back()(*autoAnswer);
        };
    }

    ConnectionChecker* MakeChecker(const char* name = "Connectivity") {
        BuildScope scope;
        Object* o = Object::Create(name);
        auto* c = o->AddComponent<ConnectionChecker>();
        c->_offlineModePopup = Template::Find(kOfflineModePopup);
        return c;
    }

    bool OfflinePopUpShown() const {
        Object* shown = PopUpController::Instance->Current();
        return shown && shown->GetComponent<OfflineModePopup>();
    }

    std::vector<double> starts;
    std::vector<std::function<void(bool)>> pending;
    std::optional<bool> autoAnswer;
    int opened = 0;
};

TEST_F(ConnectionCheckerTest, TestsTwoSecondsAfterEachAnswerAndSixWhenNothingAnswers) {
    autoAnswer = true;
    MakeChecker();
    Engine::RunFor(4.5);
    ASSERT_EQ(starts.size(), 3u);  // 0, 2, 4
    EXPECT_NEAR(starts[1] - starts[0], 2.0, 0.05);
    EXPECT_NEAR(starts[2] - starts[1], 2.0, 0.05);
    EXPECT_TRUE(ConnectionChecker::LastCheckOK);
    EXPECT_FALSE(ConnectionChecker::OfflineMode);
    EXPECT_EQ(opened, 0);

    autoAnswer.reset();  // the network goes: tests stop answering
    const size_t before = starts.size();
    Engine::RunFor(12.5);
    ASSERT_GE(starts.size(), before + 2);
    EXPECT_NEAR(starts[before + 1] - starts[before], 6.0, 0.05);  // time-out plus the pause
}

TEST_F(ConnectionCheckerTest, AFailureSwitchesOfflineOnceAndOnlySignInSwitchesBack) {
    MakeChecker();
    EXPECT_TRUE(ConnectionChecker::LastCheckOK);  // before the first test has finished
    Engine::RunFor(3.9);
    EXPECT_TRUE(ConnectionChecker::LastCheckOK);
    EXPECT_FALSE(ConnectionChecker::OfflineMode);

    Engine::RunFor(0.2);  // the 4 s time-out
    EXPECT_FALSE(ConnectionChecker::LastCheckOK);
    EXPECT_TRUE(ConnectionChecker::OfflineMode);
    EXPECT_TRUE(OfflinePopUpShown());
    EXPECT_EQ(opened, 1);

    // Later failures while offline show nothing more; answers coming back change only
    // LastCheckOK.
    Engine::RunFor(14);
    EXPECT_EQ(opened, 1);
    autoAnswer = true;
    Engine::RunFor(8);
    EXPECT_TRUE(ConnectionChecker::LastCheckOK);
    EXPECT_TRUE(ConnectionChecker::OfflineMode);
    EXPECT_EQ(opened, 1);

    // Sign-in turns it off; the next failure switches again, with the pop-up again.
    ConnectionChecker::OfflineMode = false;
    PopUpController::Instance->Hide();
    autoAnswer = false;
    Engine::RunFor(2.1);
    EXPECT_TRUE(ConnectionChecker::OfflineMode);
    EXPECT_EQ(opened, 2);
}

TEST_F(ConnectionCheckerTest, AnAnswerAfterTheTimeOutIsNotTakenForTheNextTest) {
    MakeChecker();
    Engine::RunFor(6.1);  // first test timed out, second one started
    ASSERT_EQ(pending.size(), 2u);
    PopUpController::Instance->Hide();
    ConnectionChecker::OfflineMode = false;
    pending[0](true);  // the first test's late success
    Engine::RunFor(4.1);  // the second one times out
    EXPECT_FALSE(ConnectionChecker::LastCheckOK);
    EXPECT_TRUE(ConnectionChecker::OfflineMode);
}

TEST_F(ConnectionCheckerTest, TheOfflinePopUpWaitsForAnOpenSyncPopUp) {
    bool syncOpen = true;
    ConnectionChecker::IsSyncPopupOpen = [&] { return syncOpen; };
    autoAnswer = false;
    MakeChecker();
    Engine::RunFrames(2);
    EXPECT_TRUE(ConnectionChecker::OfflineMode);  // at once
    Engine::RunFor(5);
    EXPECT_EQ(opened, 0);
    syncOpen = false;
    Engine::RunFrames(2);
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(OfflinePopUpShown());
}

TEST_F(ConnectionCheckerTest, ASecondCheckerRemovesItselfWithoutALoop) {
    autoAnswer = true;
    ConnectionChecker* first = MakeChecker();
    MakeChecker("Copy");
    EXPECT_EQ(ConnectionChecker::Instance, first);
    Engine::RunFor(0.5);
    EXPECT_EQ(starts.size(), 1u);
    EXPECT_EQ(SceneManager::FindObject("Copy")->GetComponent<ConnectionChecker>(), nullptr);
}

TEST_F(ConnectionCheckerTest, OkReloadsTheActiveSceneWithTheIndicatorShownAndOnlineControlsOff) {
    Engine::Reset();  // a scene list of this test's own, without the fixture's objects
    RecordTests();
    SceneManager::AddBuildScene("menu", [] {
        Canvas* canvas = Ui::CreateCanvas("Menu");
        Object* indicator = Ui::Create("Offline", canvas->GetObject());
        auto* text = indicator->AddComponent<Text>();
        text->SetText("Offline");
        canvas->GetObject()->AddComponent<OfflineModeIndicator>()->_text = text;
        Object* store = Ui::Create("Store", canvas->GetObject());
        store->AddComponent<Image>();
        store->AddComponent<Button>();
        store->AddComponent<OnlineOnlySelectable>();
    });
    SceneManager::LoadSceneNow(0);
    MakeService(true);
    Object* app = SceneManager::FindObject("App");
    app->DontDestroyOnLoad();
    {
        BuildScope scope;
        Object* o = Object::Create("Connectivity");
        o->DontDestroyOnLoad();
        o->AddComponent<ConnectionChecker>()->_offlineModePopup = Template::Find(kOfflineModePopup);
    }
    Engine::RunFrames(1);
    EXPECT_FALSE(Ui::IsVisible(SceneManager::FindObject("Menu/Offline")));
    EXPECT_TRUE(SceneManager::FindObject("Menu/Store")->GetComponent<Button>()->interactable);
    const auto serial = SceneManager::GetActiveScene().serial;

    Engine::RunFor(4.1);
    ASSERT_TRUE(OfflinePopUpShown());
    Object* ok = PopUpController::Instance->Current()->Find("Panel/OkButton");
    ASSERT_NE(ok, nullptr);
    ASSERT_TRUE(Ui::Click(ok).reached);
    Engine::RunFrames(2);
    EXPECT_FALSE(PopUpController::IsActive());
    EXPECT_NE(SceneManager::GetActiveScene().serial, serial);
    EXPECT_TRUE(Ui::IsVisible(SceneManager::FindObject("Menu/Offline")));
    EXPECT_FALSE(SceneManager::FindObject("Menu/Store")->GetComponent<Button>()->interactable);
}

}  // namespace
