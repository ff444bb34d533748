/*
 * Aims a simulated gaze or hand pointer at two world buttons and checks which controller is
 * chosen, when a long look clicks, and when the pointer is hidden. Turning the eye changes what
 * the pointer module hovers on the following frames; with forced gaze, the clicker image fills
 * while the target stays the same, and a full image clicks it. Simulated time adds up across the
 * calls within a test, so the expected moments are sums of the earlier waits.
 */
#include <string>

#include "InputFixture.h"
#include "input/OculusInputModule.h"
#include "input/OculusStateController.h"
#include "layout/InteractiveSceneLayout.h"
#include "shell/BrandManager.h"
#include "platform/render/Camera.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Text.h"

using namespace lv;
using namespace lv::test;

namespace {

// A gaze eye at the origin before a panel with buttons A (left) and B (right), the app's
// pointer module, and the pointer controller with both controllers wired.
class PointerControllerTest : public InputTest {
protected:
    void SetUp() override {
        InputTest::SetUp();
        eye = Object::Create("CenterEyeAnchor");
        eye->AddComponent<Camera>();
        leftHand = Object::Create("LeftHandAnchor");
        rightHand = Object::Create("RightHandAnchor");
        Canvas* panel = Panel();
        a = AddButton(panel->GetObject(), "A", {200, 300, 400, 400}, &clicks);
        b = AddButton(panel->GetObject(), "B", {1400, 300, 400, 400}, &clicks);

        gazeCursor = Object::Create("GazeCursor");
        handCursor = Object::Create("HandCursor");
        Object* clickerObj = Ui::Create("Clicker", Ui::CreateCanvas("CursorCanvas", RenderMode::WorldSpace)->GetObject());
        clicker = clickerObj->AddComponent<Image>();
        // A filled image shows the progress of the dwell as an amount from 0 to 1, which the tests
        // read back; it starts empty.
        clicker->type = ImageType::Filled;
        clicker->SetFillAmount(0);
        // The clicker is only an indicator. As a raycast target it could be hit in place of the
        // button behind it.
        clicker->raycastTarget = false;

        Object* pointer = Object::Create("Pointer");
        module = pointer->AddComponent<OculusInputModule>();
        BuildScope scope;
        go = pointer->AddComponent<OculusGoController>();
        go->inputModule = module;
        go->gazeController.Cursor = gazeCursor;
        go->gazeController.RayTransform = eye;
        go->gazeController.InputModule = module;
        go->gazeController.Clicker = clicker;
        go->goController.Cursor = handCursor;
        go->goController.LeftHandAnchor = leftHand;
        go->goController.RightHandAnchor = rightHand;
    }

    // The direction runs from the eye to the centre of the target. Setting the local rotation is
    // enough because the eye is created without a parent. The hovered object follows only once a
    // frame has run.
    void LookAt(Object* target) {
        eye->localRotation = Quat::LookRotation(Ui::RectOf(target)->WorldCenter() - eye->Position());
    }

    Object *eye = nullptr, *leftHand = nullptr, *rightHand = nullptr;
    Object *gazeCursor = nullptr, *handCursor = nullptr;
    Object *a = nullptr, *b = nullptr;
    Image* clicker = nullptr;
    OculusInputModule* module = nullptr;
    OculusGoController* go = nullptr;
    std::string clicks;
};

}  // namespace

TEST_F(PointerControllerTest, ForcedGazeDwellClicksAfterThreeSecondsThenCoolsDown) {
    // A hand-held controller is connected, but forced gaze wins.
    OculusGoController::ForceAutoClickGaze = true;
    LookAt(a);
    // Just short of the 3 s dwell: the fill is about 2.9 / 3 = 0.97, above the 0.9 checked below,
    // and no click has come yet.
    Engine::RunFor(2.9);
    EXPECT_EQ(go->LastChosen(), &go->gazeController);
    EXPECT_EQ(module->Hovered(), a);
    EXPECT_GT(clicker->FillAmount(), 0.9f);
    EXPECT_EQ(clicks, "");
    // At t = 3.1 the dwell has passed. The click came at about 3.0, so some 2.9 s of the cool-down
    // are left.
    Engine::RunFor(0.2);
    EXPECT_EQ(clicks, "A;");
    EXPECT_EQ(clicker->FillAmount(), 0.f);
    EXPECT_GT(go->gazeController.RemainingDelay(), 2.5f);

    // Still looking: 3 s of cool-down, then 3 s of filling again.
    Engine::RunFor(5.6);  // t = 8.7
    EXPECT_EQ(clicks, "A;");
    // Cool-down to about 6.0 and filling to about 9.0 put the second click between 8.7 and 9.2.
    Engine::RunFor(0.5);
    EXPECT_EQ(clicks, "A;A;");
}

TEST_F(PointerControllerTest, MovingTheGazeMidDwellEmptiesTheClicker) {
    OculusGoController::ForceAutoClickGaze = true;
    LookAt(a);
    Engine::RunFor(2.0);
    // 2.0 / 3 is about 0.67, so there is a clear amount to lose when the gaze moves.
    ASSERT_GT(clicker->FillAmount(), 0.6f);
    LookAt(b);
    Engine::RunFrames(3);
    EXPECT_LT(clicker->FillAmount(), 0.05f);
    Engine::RunFor(2.8);  // t ≈ 4.8: a full dwell on B has not passed
    EXPECT_EQ(clicks, "");
    // B was first looked at near t = 2.0, so its dwell ends near 5.0 and has passed by 5.2.
    // Changing the target starts no cool-down; with one, the click would come about 3 s later.
    Engine::RunFor(0.4);
    EXPECT_EQ(clicks, "B;");
}

TEST_F(PointerControllerTest, APressOfThePrimaryButtonRestartsTheWait) {
    OculusGoController::ForceAutoClickGaze = true;
    LookAt(b);
    Engine::RunFor(2.0);
    Input::SetMouseButton(0, true);
    Engine::Frame();
    Input::SetMouseButton(0, false);
    EXPECT_EQ(clicker->FillAmount(), 0.f);
    // The wait is set to its full length and counted down within the same frame, hence one frame's
    // time less than the full delay.
    EXPECT_NEAR(go->gazeController.RemainingDelay(), go->gazeController.AfterClickDelay - Time::DeltaTime(), 1e-4);
    Engine::RunFor(1.5);
    EXPECT_EQ(clicker->FillAmount(), 0.f);  // cooling down
}

TEST_F(PointerControllerTest, WithoutForcedGazeTheHandHeldPointerIsUsedAndNothingDwells) {
    LookAt(a);
    // Longer than the 3 s dwell, so the empty click list shows that nothing dwells, not that the
    // wait was too short.
    Engine::RunFor(4.0);
    EXPECT_EQ(go->LastChosen(), &go->goController);
    EXPECT_EQ(module->rayTransform.Get(), rightHand);
    EXPECT_TRUE(handCursor->ActiveSelf());
    EXPECT_TRUE(rightHand->ActiveSelf());
    EXPECT_FALSE(gazeCursor->ActiveSelf());
    EXPECT_EQ(clicks, "");

    // No controller: gaze, but dwell only when forced.
    XrDevice::SetGazeOnly(true);
    Engine::RunFor(4.0);
    EXPECT_EQ(go->LastChosen(), &go->gazeController);
    EXPECT_EQ(module->rayTransform.Get(), eye);
    EXPECT_FALSE(handCursor->ActiveSelf());
    EXPECT_FALSE(leftHand->ActiveSelf());
    EXPECT_TRUE(gazeCursor->ActiveSelf());
    EXPECT_EQ(clicks, "");
}

TEST_F(PointerControllerTest, SetControllerStateActsOnlyOnAChange) {
    // One frame lets the controller choose the hand pointer and show its cursor, the state the
    // calls below start from.
    Engine::Frame();
    ASSERT_TRUE(handCursor->ActiveSelf());
    go->SetControllerState(false);
    EXPECT_FALSE(handCursor->ActiveSelf());
    EXPECT_FALSE(rightHand->ActiveSelf());
    Engine::RunFrames(2);  // hidden: the frame leaves it hidden
    EXPECT_FALSE(handCursor->ActiveSelf());

    // The cursor is set by hand against the controller's own state. A repeated call that did its
    // work again would hide it, so its staying visible proves the early return. The same trick is
    // used in reverse at the end.
    handCursor->SetActive(true);
    go->SetControllerState(false);  // no change: nothing touched
    EXPECT_TRUE(handCursor->ActiveSelf());

    go->SetControllerState(true);
    EXPECT_TRUE(go->IsActive());
    handCursor->SetActive(false);
    go->SetControllerState(true);  // again: does nothing
    EXPECT_FALSE(handCursor->ActiveSelf());
}

TEST_F(PointerControllerTest, TheStateControllerHidesThePointerExceptWhileAPopUpIsOpen) {
    PopUpController* popUps = PopUps();
    Engine::Frame();
    // Adding the component hides the pointer at once; no frame runs before the check.
    auto* state = Object::Create("State")->AddComponent<OculusStateController>();
    EXPECT_FALSE(go->IsActive());
    popUps->SetPanelState(true);
    EXPECT_TRUE(go->IsActive());
    popUps->SetPanelState(false);
    EXPECT_FALSE(go->IsActive());
    // Disabling gives the pointer back and stops following the pop-up panel, so the next panel
    // change must leave it shown.
    state->SetEnabled(false);
    EXPECT_TRUE(go->IsActive());
    popUps->SetPanelState(false);  // no longer followed
    EXPECT_TRUE(go->IsActive());

    // The development environment keeps the pointer.
    XrDevice::SetDevelopment(true);
    state->SetEnabled(true);
    EXPECT_TRUE(go->IsActive());
}

TEST_F(PointerControllerTest, TheHeadsetsInteractiveSceneHidesThePointerExceptForPopUps) {
    PopUpController* popUps = PopUps();
    Engine::Frame();
    // The form factor is app-wide, so it is saved here and put back at the end. The checks between
    // are EXPECT, which carry on after a failure and so still reach that last line.
    const bool wasVR = BrandManager::BuildIsVR();
    BrandManager::SetFormFactor(false);  // phones have no pointer to hide
    BuildInteractiveScene();
    Engine::Frame();
    EXPECT_TRUE(go->IsActive());

    BrandManager::SetFormFactor(true);
    // The same scene is built again with only the form factor changed, so the hiding is due to the
    // headset build.
    BuildInteractiveScene();
    Engine::Frame();
    EXPECT_FALSE(go->IsActive());
    popUps->SetPanelState(true);
    EXPECT_TRUE(go->IsActive());
    popUps->SetPanelState(false);
    EXPECT_FALSE(go->IsActive());
    BrandManager::SetFormFactor(wasVR);
}

TEST_F(PointerControllerTest, HoveredPrefersThePressHandlerAndClickOnIsAWholeClick) {
    Object* label = Ui::Create("Label", a);
    // Stretched over the whole button, the label is what the ray meets first. That separates the
    // object under the pointer from the one that handles the press.
    label->GetComponent<RectTransform>()->Stretch();
    label->AddComponent<Text>()->SetText("A");
    XrDevice::SetGazeOnly(true);
    LookAt(a);
    Engine::RunFrames(3);
    EXPECT_EQ(module->PointerOver(), label);
    EXPECT_EQ(module->Hovered(), a);  // the button, not its label

    // The click is aimed at the label but lands on its parent button. A whole click includes the
    // release, so the button must not stay pressed afterwards.
    EXPECT_TRUE(module->ClickOn(label));
    EXPECT_EQ(clicks, "A;");
    EXPECT_FALSE(a->GetComponent<Button>()->IsPressed());

    // An image alone can be hit but has no press handler on it, so there is nothing to click and
    // the answer is false.
    Object* plain = Ui::Create("Plain", Panel()->GetObject());
    plain->AddComponent<Image>();
    EXPECT_FALSE(module->ClickOn(plain));
}
