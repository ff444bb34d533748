// The pop-up service: one pop-up at a time, the open/close notification and its order
// against the callbacks, the two layers, and following the view on the headset.
#include <cmath>

#include "PopUpFixture.h"
#include "layout/AppScenes.h"
#include "platform/engine/Scene.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "shell/DefaultPopUp.h"

using namespace lv;
using namespace lv::test;

namespace {

using Log = std::vector<std::string>;

// A pop-up of a caller's own, keeping the close action it is handed.
class NotePopUp : public Component, public IPopUp {
public:
    // Set by SetUpPopUp. Calling it closes the pop-up through the service, as a button would.
    std::function<void()> close;
    int setUps = 0;
    void SetUpPopUp(std::function<void()> c) override {
        close = std::move(c);
        ++setUps;
    }
};

Template NoteTemplate() {
    return Template("Note", [](Object& root) { root.AddComponent<NotePopUp>(); });
}

// Gives the object behind a button, which is what Ui::Click and the visibility checks work on.
Object* ButtonOf(DefaultPopUp* p, bool confirm) {
    return (confirm ? p->ConfirmButton : p->CancelButton)->GetObject();
}

TEST_F(PopUpTest, LayerIsClosedUntilSomethingIsShown) {
    PopUpController* c = MakeService(true);
    EXPECT_FALSE(PopUpController::IsActive());
    EXPECT_FALSE(HeadsetLayer()->ActiveSelf());
    EXPECT_EQ(c->Current(), nullptr);
}

TEST_F(PopUpTest, DisplayHandsThePopUpHideAndOpensTheLayer) {
    PopUpController* c = MakeService(true);
    auto* note = c->Display<NotePopUp>(NoteTemplate());
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->setUps, 1);
    EXPECT_TRUE(PopUpController::IsActive());
    EXPECT_TRUE(HeadsetLayer()->ActiveSelf());
    EXPECT_EQ(note->GetObject()->Parent(), HeadsetLayer());

    note->close();  // the pop-up is done
    EXPECT_FALSE(PopUpController::IsActive());
    EXPECT_FALSE(HeadsetLayer()->ActiveSelf());
    // The closed pop-up stays a child of the layer until the frame ends, so the count is taken
    // after one.
    Engine::Frame();
    EXPECT_EQ(HeadsetLayer()->ChildCount(), 0u);
    EXPECT_EQ(log, (Log{"panel:true", "panel:false"}));
}

TEST_F(PopUpTest, AlertThenConfirmShowsOnlyTheConfirmationAndNeverCloses) {
    PopUpController* c = MakeService(true);
    c->Alert("Network unreachable.", {}, "OK");
    DefaultPopUp* confirm = c->Confirm("Quit application?", {}, {}, "Quit", "Cancel");
    ASSERT_NE(confirm, nullptr);
    // Replacing an open pop-up notifies "open" a second time with no "close" between, so listeners
    // must cope with two in a row.
    EXPECT_EQ(log, (Log{"panel:true", "panel:true"}));
    // The replaced alert is still attached but marked for destruction, and ShownCount leaves it
    // out. After the frame ChildCount agrees.
    EXPECT_EQ(ShownCount(HeadsetLayer()), 1u);
    Engine::Frame();
    ASSERT_EQ(HeadsetLayer()->ChildCount(), 1u);
    EXPECT_EQ(c->Current(), confirm->GetObject());
    EXPECT_EQ(Ui::VisibleText(confirm->Description->GetObject()), "Quit application?");
    EXPECT_EQ(Ui::VisibleText(ButtonOf(confirm, true)), "Quit");
    EXPECT_EQ(Ui::VisibleText(ButtonOf(confirm, false)), "Cancel");
    EXPECT_TRUE(PopUpController::IsActive());
}

TEST_F(PopUpTest, EitherButtonClosesBeforeItsCallback) {
    for (bool confirmButton : {true, false}) {
        // Run by hand so that the second button also starts on a clean engine. SetUp does not
        // empty `log`, hence the clear that follows.
        SetUp();
        log.clear();
        PopUpController* c = MakeService(true);
        // Both start at the opposite of what is expected below, so a listener that is not called
        // fails the test.
        bool activeWhenClosing = false, layerOnWhenClosing = true;
        // A key of its own lets this listener stand beside the fixture's, which fills `log`.
        PopUpController::OnPanelSet.Add(HandlerKey::Of(&activeWhenClosing), [&, this](bool open) {
            if (open) return;
            activeWhenClosing = PopUpController::IsActive();
            layerOnWhenClosing = HeadsetLayer()->ActiveSelf();
        });
        DefaultPopUp* p = c->Confirm(
            "Leave This Experience?", [this] { log.push_back("confirm"); }, [this] { log.push_back("cancel"); },
            "Yes", "No");
        Engine::Frame();
        // Drops the "panel:true" from opening, leaving just the closing order to compare.
        log.clear();
        ASSERT_TRUE(Ui::Click(ButtonOf(p, confirmButton)));
        EXPECT_EQ(log, (Log{"panel:false", confirmButton ? "confirm" : "cancel"}));
        // Listeners run after the layer has changed and before IsActive does.
        EXPECT_TRUE(activeWhenClosing);
        EXPECT_FALSE(layerOnWhenClosing);
        EXPECT_FALSE(PopUpController::IsActive());
        Engine::Frame();
        EXPECT_EQ(HeadsetLayer()->ChildCount(), 0u);
    }
}

TEST_F(PopUpTest, AlertHasOneButtonAndClosesWithoutACallback) {
    PopUpController* c = MakeService(true);
    DefaultPopUp* p = c->Alert("Microphone access is required for certain app features.", {}, "OK");
    EXPECT_TRUE(ButtonOf(p, true)->ActiveInHierarchy());
    EXPECT_FALSE(ButtonOf(p, false)->ActiveInHierarchy());
    // With an empty callback the button still carries one listener, the one that closes the
    // pop-up.
    EXPECT_EQ(p->ConfirmButton->onClick.Count(), 1u);
    ASSERT_TRUE(Ui::Click(ButtonOf(p, true)));
    EXPECT_FALSE(PopUpController::IsActive());
    EXPECT_EQ(log, (Log{"panel:true", "panel:false"}));
}

TEST_F(PopUpTest, ACallbackMayOpenTheNextPopUpAtOnce) {
    PopUpController* c = MakeService(true);
    // The first pop-up is fully closed before its callback runs. If closing came afterwards, it
    // would take down the alert that the callback has just opened.
    DefaultPopUp* first = c->Confirm(
        "Network unreachable.", [c] { c->Alert("Invalid e-mail.", {}, "OK"); }, {}, "Retry", "Offline");
    Engine::Frame();
    ASSERT_TRUE(Ui::Click(ButtonOf(first, true)));
    EXPECT_TRUE(PopUpController::IsActive());
    // The close of the first pop-up stands between the two openings, unlike a direct replacement,
    // which gives no "panel:false".
    EXPECT_EQ(log, (Log{"panel:true", "panel:false", "panel:true"}));
    Engine::Frame();
    ASSERT_EQ(HeadsetLayer()->ChildCount(), 1u);
    auto* second = c->Current()->GetComponent<DefaultPopUp>();
    EXPECT_EQ(Ui::VisibleText(second->Description->GetObject()), "Invalid e-mail.");
}

TEST_F(PopUpTest, PhoneBuildUsesThePhoneLayerOnly) {
    // The form factor is set before the layers are built, and here it selects the phone layer as
    // the parent.
    PopUpController* c = MakeService(false);
    DefaultPopUp* p = c->Alert("Network unreachable.", {}, "OK");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->GetObject()->Parent(), PhoneLayer());
    EXPECT_TRUE(PhoneLayer()->ActiveSelf());
    EXPECT_FALSE(HeadsetLayer()->ActiveSelf());
    ASSERT_TRUE(Ui::Click(ButtonOf(p, true)));  // a tap on the screen overlay
    EXPECT_FALSE(PopUpController::IsActive());
}

TEST_F(PopUpTest, MissingTemplateShowsNothingAndKeepsTheCurrentPopUp) {
    PopUpController* c = MakeService(true);
    c->Alert("Network unreachable.", {}, "OK");
    log.clear();
    // The empty template is turned down before the current pop-up is touched: the result is null,
    // no listener is told, and the alert stays up.
    EXPECT_EQ(c->Display<NotePopUp>(Template()), nullptr);
    EXPECT_TRUE(PopUpController::IsActive());
    EXPECT_EQ(ShownCount(HeadsetLayer()), 1u);
    EXPECT_TRUE(log.empty());
}

TEST_F(PopUpTest, TheServiceOfTheBootSceneOutlivesSceneSwitches) {
    BrandManager::SetFormFactor(true);
    RegisterAppScenes();
    SceneManager::LoadSceneNow(0);
    // Half a second of simulated time is enough for the first scene to hand over to "start", so
    // the service has already come through one switch at this point.
    Engine::RunFor(0.5);
    ASSERT_EQ(SceneManager::GetActiveScene().name, "start");
    PopUpController* c = PopUpController::Instance.Get();
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->GetObject()->IsPersistent());

    // The switch is requested here and the active scene is checked after a frame, whereas
    // LoadSceneNow above loads directly.
    SceneManager::LoadScene("main");
    Engine::Frame();
    ASSERT_EQ(SceneManager::GetActiveScene().name, "main");
    // The same pointer as before: entering "main" neither removed the service nor put another in
    // its slot.
    ASSERT_EQ(PopUpController::Instance, c);
    DefaultPopUp* p = c->Alert("Network unreachable.", {}, "OK");
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(PopUpController::IsActive());
    ASSERT_TRUE(Ui::Click(ButtonOf(p, true)));
    EXPECT_FALSE(PopUpController::IsActive());
}

TEST_F(PopUpTest, AServiceThatGoesAwayLeavesNothingOpen) {
    PopUpController* c = MakeService(true);
    c->Alert("Network unreachable.", {}, "OK");
    // The service goes while its alert is still open and no button has been clicked. IsActive must
    // fall back to false all the same, or callers would go on seeing an open pop-up.
    Object::Destroy(_app);
    Engine::Frame();
    EXPECT_EQ(PopUpController::Instance, nullptr);
    EXPECT_FALSE(PopUpController::IsActive());
}

// The view turns; the layer catches up with the point `distance` ahead, or stays when the
// turn is within the threshold. The phone layer never moves.
TEST_F(PopUpTest, OnTheHeadsetThePopUpFollowsTheView) {
    struct Case {
        bool vr;
        float yaw;
        // Where the layer should end up on the headset. The phone row's value is not used, since
        // that layer is compared with its own starting place.
        Vec3 expected;
    };
    // The eye is at the origin and the layer 2 ahead. Turned by 90 degrees, the point ahead is (2
    // sin 90, 0, 2 cos 90) = (2, 0, 0). Turned by 20 it is about (0.68, 0, 1.88), close enough to
    // (0, 0, 2) for the layer to stay.
    const Case cases[] = {
        {true, 90, {2, 0, 0}},       // far beyond the threshold: re-centres ahead
        {true, 20, {0, 0, 2}},       // 0.69 away: within the threshold of 1, stays
        {false, 90, {0, 0, 0}},      // phones: the overlay does not move
    };
    for (const Case& k : cases) {
        // Each case needs a fresh engine, as a camera or layer from the previous one would still
        // be in the scene.
        SetUp();
        Object* eye = Object::Create("Eye");
        eye->AddComponent<Camera>();
        PopUpController* c = MakeService(k.vr);
        c->Alert("Quit application?", {}, "Quit");
        Object* layer = k.vr ? HeadsetLayer() : PhoneLayer();
        Engine::Frame();  // the layout places the screen overlay
        const Vec3 start = layer->Position();
        eye->localRotation = Quat::Euler(0, k.yaw, 0);
        // At 72 frames a second this is about 288 frames, enough for the layer to settle within
        // the 0.05 allowed below.
        Engine::RunFor(4);
        const Vec3 at = layer->Position();
        const Vec3 expected = k.vr ? k.expected : start;
        EXPECT_NEAR(at.x, expected.x, 0.05f) << k.yaw << " vr " << k.vr;
        EXPECT_NEAR(at.y, expected.y, 0.05f) << k.yaw;
        EXPECT_NEAR(at.z, expected.z, 0.05f) << k.yaw;
        if (k.vr) {  // read looking along its forward: it faces away from the viewer
            const Vec3 away = (at - eye->Position()).Normalized();
            // A dot product above 0.99 allows about 8 degrees between the layer's forward and the
            // line from the eye.
            EXPECT_GT(Vec3::Dot(layer->Forward(), away), 0.99f) << k.yaw;
        }
    }
}

}  // namespace
