/*
 * Builds the player rig for the headset, for development and for the phone, then checks which of
 * its three rigs is active and that a mouse click at a screen point reaches a button through it. A
 * button adds its name and ";" to a shared string, so "Play;" means exactly one click. The last
 * test follows Escape to the main pop-up instead.
 */
#include <string>

#include "InputFixture.h"
#include "layout/PlayerRig.h"
#include "platform/render/Camera.h"
#include "platform/ui/EventSystem.h"
#include "platform/xr/PhoneInput.h"
#include "shell/MainPopUp.h"

using namespace lv;
using namespace lv::test;

namespace {

// The app's player rig on an app-wide object, a world panel and a phone screen button.
class PlayerRigTest : public InputTest {
protected:
    // Kept out of the set-up so that a test can first choose development mode, form factor or
    // screen size, which decide the rig that becomes active.
    void Build() {
        Object* app = Object::Create("App");
        BuildScope scope;
        player = BuildPlayerRig(app);
    }
    // Moving, pressing and releasing each get their own frames: the pointer must already rest on
    // the target when the button goes down, and the release must be seen as a separate change.
    void ClickWithMouse(Vec2 p) {
        Input::SetMousePosition(p);
        Engine::RunFrames(3);
        Input::SetMouseButton(0, true);
        Engine::RunFrames(3);
        Input::SetMouseButton(0, false);
        Engine::RunFrames(3);
    }
    // Projects the centre of the target's rectangle through the main camera to a screen point. The
    // checks are EXPECT because ASSERT cannot be used in a function that returns a value; the
    // guard then avoids using a null camera.
    Vec2 OnScreen(Object* target) {
        Vec2 p;
        Camera* cam = Camera::Main();
        EXPECT_NE(cam, nullptr);
        if (cam) EXPECT_TRUE(cam->WorldToScreenPoint(Ui::RectOf(target)->WorldCenter(), Ui::ScreenSize(), p));
        return p;
    }
    Object* Rig(const char* name) const { return player->Find(name); }

    Object* player = nullptr;
    std::string clicks;
};

}  // namespace

TEST_F(PlayerRigTest, TheHeadsetRigClicksAWorldPanelThroughTheMouse) {
    Build();
    Object* button = AddButton(Panel()->GetObject(), "Play", {1400, 100, 300, 200}, &clicks);
    Engine::Frame();
    ASSERT_TRUE(Rig("HeadsetRig")->ActiveSelf());
    EXPECT_FALSE(Rig("EditorRig")->ActiveSelf());
    EXPECT_FALSE(Rig("PhoneRig")->ActiveSelf());
    EXPECT_EQ(Camera::Main()->GetObject(), player->Find("HeadsetRig/TrackingSpace/CenterEyeAnchor"));

    const Vec2 p = OnScreen(button);
    ClickWithMouse(p);
    EXPECT_EQ(clicks, "Play;");
    // The hand cursor rests on the panel, drawn over it.
    Object* cursor = player->Find("HeadsetRig/Pointer/HandCursor");
    ASSERT_NE(cursor, nullptr);
    EXPECT_TRUE(cursor->ActiveInHierarchy());
    // The cursor is expected at the panel's depth, z = 2, within 0.001.
    EXPECT_NEAR(cursor->Position().z, 2, 1e-3);
    EXPECT_EQ(Ui::Click(button).hit.Get(), button);  // the cursor does not cover the panel
}

TEST_F(PlayerRigTest, TheEditorRigTakesOverInDevelopment) {
    XrDevice::SetDevelopment(true);
    Build();
    Object* button = AddButton(Panel()->GetObject(), "Play", {200, 600, 300, 200}, &clicks);
    Engine::Frame();
    ASSERT_TRUE(Rig("EditorRig")->ActiveSelf());
    EXPECT_FALSE(Rig("HeadsetRig")->ActiveSelf());
    ClickWithMouse(OnScreen(button));
    EXPECT_EQ(clicks, "Play;");
}

TEST_F(PlayerRigTest, ThePhoneRigTapsScreenButtons) {
    BrandManager::SetFormFactor(false);
    Ui::SetScreenSize({1080, 1920});
    Build();
    Canvas* screen = Ui::CreateCanvas("Screen");
    AddButton(screen->GetObject(), "Tab", {100, 100, 300, 200}, &clicks);
    Engine::Frame();
    ASSERT_TRUE(Rig("PhoneRig")->ActiveSelf());
    // The centre of the button: 100 + 300 / 2 = 250 and 100 + 200 / 2 = 200. It lies on a screen
    // canvas, so no camera projection is needed.
    ClickWithMouse({250, 200});
    EXPECT_EQ(clicks, "Tab;");
    EXPECT_TRUE(PhoneInput::GyroEnabled());
}

TEST_F(PlayerRigTest, TheMenuScenesBackControllerOpensTheRegisteredMainPopUp) {
    // The template is registered by name and not assigned to the back controller's field, so the
    // pop-up can open only if the lookup by name works.
    Template::Register("MainPopUp", [](Object& root) { root.AddComponent<MainPopUp>(); });
    PopUpController* popUps = PopUps();
    Build();
    BuildBackController(nullptr);
    Engine::Frame();
    Input::PressKey(Key::Escape);
    Engine::Frame();
    ASSERT_NE(popUps->Current(), nullptr);
    EXPECT_NE(popUps->Current()->GetComponent<MainPopUp>(), nullptr);
}
