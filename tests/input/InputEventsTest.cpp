/*
 * Feeds simulated keys, mouse buttons and web actions to the input controllers and checks the
 * outcome: handler calls counted in one fixture, the name of the pop-up on show in the other. Keys
 * and buttons take effect when a frame runs, so the tests set a state, run frames, then check. The
 * web action is passed straight to the controller and needs no frame.
 */
#include <string>

#include "InputFixture.h"
#include "shell/MainPopUp.h"

using namespace lv;
using namespace lv::test;

namespace {

class InputEventsTest : public InputTest {
protected:
    // The base set-up comes first because it puts the app-wide events back to their defaults;
    // handlers added before it could be dropped. Both handlers capture this fixture, so they must
    // not be called after it is gone.
    void SetUp() override {
        InputTest::SetUp();
        input = Object::Create("Input")->AddComponent<InputController>();
        InputController::OnClick.Add(HandlerKey::Of(this, "click"), [this] { ++clicks; });
        InputController::OnEscape.Add(HandlerKey::Of(this, "escape"), [this] { ++escapes; });
    }
    InputController* input = nullptr;
    int clicks = 0, escapes = 0;
};

// The back chain with the real pop-up service: "Other" stands for any open pop-up.
class BackChainTest : public InputTest {
protected:
    void SetUp() override {
        InputTest::SetUp();
        Object::Create("Input")->AddComponent<InputController>();
        popUps = PopUps();
        back = Object::Create("Back")->AddComponent<BackController>();
        // Both templates carry the same component, so the tests tell the two pop-ups apart by
        // object name, "Main" or "Other".
        back->mainPopUp = Template("Main", [](Object& root) { root.AddComponent<MainPopUp>(); });
        other = Template("Other", [](Object& root) { root.AddComponent<MainPopUp>(); });
    }
    void PressBack() {
        Input::PressKey(Key::Escape);
        Engine::Frame();
    }
    // No open pop-up gives an empty string, which lets a table of cases state "nothing shown" as
    // "".
    std::string Shown() const {
        Object* o = popUps->Current();
        return o ? o->Name() : "";
    }
    PopUpController* popUps = nullptr;
    BackController* back = nullptr;
    Template other;
};

}  // namespace

TEST_F(InputEventsTest, EscapeRaisesOnEscapeOncePerPress) {
    Input::SetKey(Key::Escape, true);
    Engine::RunFrames(5);  // held
    EXPECT_EQ(escapes, 1);
    Input::SetKey(Key::Escape, false);
    Engine::Frame();
    Input::PressKey(Key::Escape);  // a tap shorter than a frame
    Engine::RunFrames(2);
    EXPECT_EQ(escapes, 2);
    EXPECT_EQ(clicks, 0);
}

TEST_F(InputEventsTest, TheTriggerOfTheActiveControllerRaisesOnClick) {
    Input::SetMouseButton(0, true);
    Engine::RunFrames(4);
    EXPECT_EQ(clicks, 1);
    Input::SetMouseButton(0, false);
    Engine::Frame();

    // No controller connected: the left button is no trigger.
    XrDevice::SetGazeOnly(true);
    // The count stays at 1 from the first press, so a second click would show here as 2.
    Input::SetMouseButton(0, true);
    Engine::RunFrames(2);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(escapes, 0);
}

TEST_F(InputEventsTest, ARemoteClickActionRaisesOnClick) {
    const std::pair<GenericAction, int> cases[] = {
        {GenericAction::click, 1}, {GenericAction::idle, 0}, {GenericAction::escape, 0}};
    for (const auto& [action, expected] : cases) {
        clicks = 0;
        input->OnWebGenericAction(action);
        EXPECT_EQ(clicks, expected) << static_cast<int>(action);
    }
}

TEST_F(BackChainTest, AnOpenPopUpClosesFirstAndOnBackIsNotAsked) {
    int asked = 0;
    // The comma expression counts the call and then answers true. Since this handler would consume
    // the press, a count of 0 shows that the open pop-up was dealt with before it.
    BackController::OnBack = [&] { return ++asked, true; };
    popUps->Display<MainPopUp>(other);
    ASSERT_TRUE(PopUpController::IsActive());
    PressBack();
    EXPECT_FALSE(PopUpController::IsActive());
    EXPECT_EQ(Shown(), "");
    EXPECT_EQ(asked, 0);
}

TEST_F(BackChainTest, OnBackDecidesWhetherTheMainPopUpOpens) {
    struct Case {
        const char* what;
        bool set;
        bool answer;
        int asked;
        const char* shown;
    };
    const Case cases[] = {
        {"consumed", true, true, 1, ""},
        {"declined", true, false, 1, "Main"},
        {"no handler", false, false, 0, "Main"},
    };
    for (const Case& c : cases) {
        // The "declined" case leaves "Main" open. Without this, the next press would close that
        // pop-up and never reach the decision under test.
        if (PopUpController::IsActive()) popUps->Hide();
        Engine::Frame();
        int asked = 0;
        // The previous handler refers to a counter that died with its pass of the loop, so it is
        // dropped before the next press, also for the case that sets none.
        BackController::OnBack = nullptr;
        if (c.set) BackController::OnBack = [&asked, answer = c.answer] { return ++asked, answer; };
        PressBack();
        EXPECT_EQ(asked, c.asked) << c.what;
        EXPECT_EQ(Shown(), c.shown) << c.what;
        // The first character of "" is zero, so an empty name expects no active pop-up.
        EXPECT_EQ(PopUpController::IsActive(), *c.shown != 0) << c.what;
    }
}

TEST_F(BackChainTest, ADisabledBackControllerDoesNothing) {
    back->SetEnabled(false);
    PressBack();
    EXPECT_FALSE(PopUpController::IsActive());
    back->SetEnabled(true);
    PressBack();
    EXPECT_EQ(Shown(), "Main");
    PressBack();  // the second press closes what the first one opened
    EXPECT_FALSE(PopUpController::IsActive());
}
