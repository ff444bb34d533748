/*
 * Drives rig, head and panel components one engine frame at a time and checks the transforms or
 * raycaster states that result. The tests build small object trees, set emulated mouse, key or
 * phone input, step the engine and read the outcome back. Input set before a frame is what that
 * frame acts on, so the order of setters and Engine::Frame calls matters. Angles go through Signed
 * before comparison, because Euler angles may come back as 330 where a test expects −30. Tests
 * that loop over devices call Clean and SetUp again per case, so that one case starts without the
 * state of the last.
 */
#include <cmath>
#include <functional>

#include "InputFixture.h"
#include "input/FollowCameraExtension.h"
#include "input/GyroHead.h"
#include "input/HeadEmulator.h"
#include "input/MoveControl.h"
#include "input/OculusXRecenter.h"
#include "input/PlayerController.h"
#include "platform/render/Camera.h"
#include "platform/xr/PhoneInput.h"
#include "platform/xr/UiRaycasters.h"
#include "platform/xr/XrSettings.h"

using namespace lv;
using namespace lv::test;

namespace {

class RigTest : public InputTest {
protected:
    // Three rigs (editor, headset, phone), each with its camera.
    static PlayerController* Player() {
        Object* player = Object::Create("Player");
        BuildScope scope;
        auto* pc = player->AddComponent<PlayerController>();
        const char* names[] = {"Editor", "Headset", "Phone"};
        // The build scope opened above lasts until the function returns, so the list of
        // configurations is complete before it closes.
        for (int i = 0; i < 3; ++i) {
            Object* rig = Object::Create(names[i], player);
            // The last field is true for index 1 only, the rig that the headset case expects.
            pc->configurations.push_back({rig, rig->AddComponent<Camera>(), i == 1});
        }
        return pc;
    }
    static bool ScreenRaycasting(Canvas* c) {
        auto* screen = c->GetComponent<GraphicRaycaster>();
        return screen && screen->Enabled();
    }
    static bool XrRaycasting(Canvas* c) {
        auto* xr = c->GetComponent<XrRaycaster>();
        return xr && xr->Enabled();
    }
};

// Signed degrees in (−180, 180].
float Signed(float deg) {
    // fmod keeps the sign of its argument and leaves a value between −360 and 360, so one
    // correction is enough: 330 becomes −30, and −180 becomes 180.
    deg = std::fmod(deg, 360.f);
    if (deg > 180) deg -= 360;
    if (deg <= -180) deg += 360;
    return deg;
}

// Compares each axis on its own; the label tells apart several checks of the same object in one
// test.
void ExpectNear(Vec3 actual, Vec3 expected, float tolerance, const char* what = "") {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

}  // namespace

TEST_F(RigTest, ThePlayerControllerChoosesTheRigAndTheRaycastersOfTheDevice) {
    struct Case {
        bool dev, vr;
        int chosen;
    };
    // Development wins over the form factor: with both flags set the chosen rig is still 0.
    // Without it, vr alone decides between 1 and 2.
    const Case cases[] = {{true, true, 0}, {true, false, 0}, {false, true, 1}, {false, false, 2}};
    for (const Case& c : cases) {
        Clean();
        SetUp();
        XrDevice::SetDevelopment(c.dev);
        BrandManager::SetFormFactor(c.vr);
        Canvas* hidden = Ui::CreateCanvas("Hidden");
        // The canvas is inactive before the controller exists, so the case also proves that
        // inactive canvases get their raycasters set.
        hidden->GetObject()->SetActive(false);
        PlayerController* pc = Player();
        Engine::Frame();

        EXPECT_EQ(XrSettings::EyeTextureResolutionScale(), 2.f);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(pc->configurations[i].MainObject->ActiveSelf(), i == c.chosen) << i << " dev " << c.dev;
        const bool vr = c.chosen == 1;
        EXPECT_EQ(ScreenRaycasting(hidden), !vr) << c.chosen;
        EXPECT_EQ(XrRaycasting(hidden), vr) << c.chosen;
        auto* screen = hidden->GetComponent<GraphicRaycaster>();
        ASSERT_NE(screen, nullptr);
        // The event camera is expected on the screen raycaster in the headset case too, where that
        // raycaster is disabled.
        EXPECT_EQ(screen->eventCamera.Get(), pc->configurations[c.chosen].Camera.Get());
    }
}

TEST_F(RigTest, EverySceneThatBecomesActiveIsSetUpForTheRig) {
    SceneManager::AddBuildScene("first", [] {});
    // This canvas does not exist while the controller starts; it can only be set up in response to
    // the scene change.
    SceneManager::AddBuildScene("second", [] { Ui::CreateCanvas("SecondCanvas"); });
    SceneManager::LoadSceneNow(0);
    PlayerController* pc = Player();
    // Loading the second scene would otherwise remove the player along with the first.
    pc->GetObject()->DontDestroyOnLoad();
    Engine::Frame();
    SceneManager::LoadScene(1);
    Engine::Frame();
    Object* o = SceneManager::FindObject("SecondCanvas");
    ASSERT_NE(o, nullptr);
    EXPECT_TRUE(XrRaycasting(o->GetComponent<Canvas>()));
    EXPECT_FALSE(ScreenRaycasting(o->GetComponent<Canvas>()));
}

TEST_F(RigTest, RecentringLevelsTheRigAgainstTheCamerasPitch) {
    Object* rig = Object::Create("Rig");
    Object* eye = Object::Create("Eye", rig);
    // Both pitch and yaw are turned, so the test can tell them apart: the rig must take −30 for
    // the pitch and leave the 40 of yaw alone.
    eye->localRotation = Quat::Euler(30, 40, 0);
    auto* recenter = rig->AddComponent<OculusXRecenter>();
    recenter->camera = eye;
    Engine::Frame();
    EXPECT_EQ(rig->localRotation, Quat::Identity());  // no recentre yet
    Input::PressKey(Key::R);
    Engine::Frame();
    const Vec3 e = rig->localRotation.EulerAngles();
    EXPECT_NEAR(Signed(e.x), -30, 1e-3);
    EXPECT_NEAR(Signed(e.y), 0, 1e-3);
    EXPECT_NEAR(Signed(e.z), 0, 1e-3);
}

TEST_F(RigTest, TheGyroHeadIsCalibratedToItsStartYawAndThenTurnsWithThePhone) {
    PhoneInput::SetEmulatedLook(100, 0);  // where the phone points at start
    Object* head = Object::Create("Head");
    head->localRotation = Quat::Euler(0, 30, 0);
    head->AddComponent<GyroHead>();
    // The start yaw of 30 must survive calibration against a phone pointing at 100, which amounts
    // to an offset of −70. The later phone yaw of 120 then gives 120 − 70 = 50.
    Engine::RunFor(1.1);
    ASSERT_NE(SceneManager::FindObject("GyroRaw"), nullptr);
    EXPECT_TRUE(PhoneInput::GyroEnabled());
    EXPECT_NEAR(Signed(head->Rotation().EulerAngles().y), 30, 0.01);

    // Turning the phone 20° right and 10° up turns the head the same, smoothly.
    PhoneInput::SetEmulatedLook(120, -10);
    Engine::Frame();
    // One frame must not cover the whole way from 30 to 50; the 150 frames after it give the
    // smoothing time to settle.
    EXPECT_LT(Signed(head->Rotation().EulerAngles().y), 45);
    Engine::RunFrames(150);
    const Vec3 e = head->Rotation().EulerAngles();
    EXPECT_NEAR(Signed(e.y), 50, 0.05);
    EXPECT_NEAR(Signed(e.x), -10, 0.05);
    EXPECT_NEAR(Signed(e.z), 0, 0.05);
}

TEST_F(RigTest, TheHeadEmulatorTurnsWithTheMouseWhileLeftAltIsHeldInDevelopmentOnly) {
    struct Case {
        bool dev, alt;
        float pitch, yaw;
    };
    // 10 px right and 4 px up: axis (1, 0.4) × speed 5.
    const Case cases[] = {{true, true, -2, 5}, {true, false, 0, 0}, {false, true, 0, 0}};
    for (const Case& c : cases) {
        Clean();
        SetUp();
        XrDevice::SetDevelopment(c.dev);
        Object* head = Object::Create("Head");
        head->AddComponent<HeadEmulator>();
        Input::SetMousePosition({100, 100});
        // This frame makes (100, 100) the previous mouse position, so the next one sees a movement
        // of exactly (10, 4). Moving the mouse up gives a negative pitch, hence −2.
        Engine::Frame();
        XrDevice::SetLeftAlt(c.alt);
        Input::SetMousePosition({110, 104});
        Engine::Frame();
        const Vec3 e = head->localRotation.EulerAngles();
        EXPECT_NEAR(Signed(e.x), c.pitch, 1e-3) << c.dev << c.alt;
        EXPECT_NEAR(Signed(e.y), c.yaw, 1e-3) << c.dev << c.alt;
    }
}

TEST_F(RigTest, MoveControlFollowsTheMovingFinger) {
    Object* o = Object::Create("Moved");
    o->AddComponent<MoveControl>();
    Input::SetMousePosition({100, 100});
    Input::SetMouseButton(0, true);
    Engine::Frame();
    ExpectNear(o->Position(), {}, 1e-6f, "touch began");
    Input::SetMousePosition({110, 80});
    Engine::Frame();
    // The movement is the pixel delta times 3 times the frame time, with y keeping its sign: 20
    // pixels down moves the object by −20 k.
    const float k = 3 * Time::DeltaTime();
    ExpectNear(o->Position(), Vec3{10, -20, 0} * k, 1e-5f, "moved");
    // The delta is taken from the previous frame and not from where the touch began, so a resting
    // finger adds nothing.
    Engine::Frame();  // stationary
    ExpectNear(o->Position(), Vec3{10, -20, 0} * k, 1e-5f, "stationary");
}

TEST_F(RigTest, LookTurnsThePanelStraightAwayFromTheCamera) {
    Object* panel = Object::Create("Panel");
    panel->localPosition = {1, 0, 3};
    panel->localRotation = Quat::Euler(0, 90, 0);
    // The component is added while there is no camera to find, so it has to look for one later.
    ASSERT_NE(LookAtCamera(panel), nullptr);  // before the rig's camera exists
    Object* cam = Object::Create("Camera");
    cam->AddComponent<Camera>();
    cam->localPosition = {1, 0, 0};
    Engine::Frame();
    // The panel at z = 3 and the camera at z = 0 share x = 1, so the direction away from the
    // camera is +z. The panel started out facing +x.
    ExpectNear(panel->Forward(), {0, 0, 1}, 1e-4f);
}

TEST_F(RigTest, FollowKeepsThePanelAheadOfTheViewBeyondTheThreshold) {
    Object* cam = Object::Create("Camera");
    cam->AddComponent<Camera>();
    Object* panel = Object::Create("Panel");
    panel->localPosition = {0, 0, 2};
    std::function<void(bool)> follow = FollowCamera(panel, 2, 1);

    // The point 2 m ahead moves by 2 · 2 · sin(10°) ≈ 0.69 m, below the threshold of 1.
    cam->localRotation = Quat::Euler(0, 20, 0);  // about 0.7 m off: within the threshold
    Engine::RunFor(1);
    ExpectNear(panel->Position(), {0, 0, 2}, 1e-5f, "within");

    // The point ahead is now (2, 0, 0), about 2.8 m from the panel, so following starts.
    cam->localRotation = Quat::Euler(0, 90, 0);
    Engine::RunFor(3.5);
    ExpectNear(panel->Position(), {2, 0, 0}, 1e-3f, "followed");
    ExpectNear(panel->Forward(), {1, 0, 0}, 1e-3f, "facing");

    follow(false);
    cam->localRotation = Quat::Euler(0, 180, 0);
    // Runs as long as the successful follow above, so an unchanged position means following is off
    // and not merely slow.
    Engine::RunFor(3.5);
    ExpectNear(panel->Position(), {2, 0, 0}, 1e-3f, "switched off");
    follow(true);
    Engine::RunFor(3.5);
    ExpectNear(panel->Position(), {0, 0, -2}, 1e-3f, "switched on");
}
