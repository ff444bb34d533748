#include <string>

#include "XrFixture.h"
#include "platform/render/Camera.h"
#include "platform/ui/EventSystem.h"
#include "platform/xr/StandaloneInputModule.h"
#include "platform/xr/XrCameraRig.h"
#include "platform/xr/XrPointerInputModule.h"

using namespace lv;
using namespace lv::test;

namespace {

// A 2 m × 1 m panel 2 m ahead of an eye at the origin, with a button left of centre, one in
// the centre and one on the right; the eye's rig aims the right hand through the mouse.
class XrPointerTest : public XrTest {
protected:
    void SetUp() override {
        XrTest::SetUp();
        Object* rigObj = Object::Create("Rig");
        eye = Object::Create("CenterEyeAnchor", rigObj);
        camera = eye->AddComponent<Camera>();
        hand = Object::Create("RightHandAnchor", rigObj);
        rig = rigObj->AddComponent<XrCameraRig>();
        rig->centerEyeAnchor = eye;
        rig->rightHandAnchor = hand;

        Object* panel = Panel()->GetObject();
        left = AddButton(panel, "Left", {100, 300, 400, 400}, &clicks);
        centre = AddButton(panel, "Centre", {800, 300, 400, 400}, &clicks);
        right = AddButton(panel, "Right", {1400, 300, 400, 400}, &clicks);

        cursor = Object::Create("Cursor");
        module = Object::Create("Pointer")->AddComponent<XrPointerInputModule>();
        module->SetRay(hand, cursor);
    }

    void MouseOn(Object* target) {
        Vec2 p;
        ASSERT_TRUE(camera->WorldToScreenPoint(Ui::RectOf(target)->WorldCenter(), Ui::ScreenSize(), p));
        Input::SetMousePosition(p);
    }

    Object *eye = nullptr, *hand = nullptr, *cursor = nullptr;
    Object *left = nullptr, *centre = nullptr, *right = nullptr;
    Camera* camera = nullptr;
    XrCameraRig* rig = nullptr;
    XrPointerInputModule* module = nullptr;
    std::string clicks;
};

}  // namespace

TEST_F(XrPointerTest, TheHandRayGoesFromTheCameraThroughTheMouse) {
    for (Object* target : {right, left, centre}) {
        MouseOn(target);
        Engine::RunFrames(2);
        EXPECT_EQ(module->PointerOver(), target) << target->Name();
        ASSERT_NE(module->PointerData(), nullptr);
        EXPECT_NEAR(module->PointerData()->rayOrigin.z, 0, 1e-5);
        // The cursor sits where the ray meets the panel.
        EXPECT_NEAR(cursor->Position().z, 2, 1e-3) << target->Name();
    }
    Input::SetMousePosition({960, 1070});  // above the panel
    Engine::RunFrames(2);
    EXPECT_EQ(module->PointerOver(), nullptr);
    EXPECT_NEAR(Vec3::Distance(cursor->Position(), eye->Position()), module->defaultCursorDistance, 1e-3);
}

TEST_F(XrPointerTest, TheLeftButtonClicksWhatTheRayIsOn) {
    MouseOn(right);
    Engine::RunFrames(2);
    Input::SetMouseButton(0, true);
    Engine::RunFrames(3);
    EXPECT_EQ(clicks, "");  // a click is a press and a release
    Input::SetMouseButton(0, false);
    Engine::RunFrames(3);
    EXPECT_EQ(clicks, "Right;");
}

TEST_F(XrPointerTest, GazeAimsAtTheViewsCentreAndTheHeadTurnsWithARightDrag) {
    module->SetRay(eye, cursor);
    MouseOn(right);
    Engine::RunFrames(2);
    EXPECT_EQ(module->PointerOver(), centre);  // the mouse does not move the gaze

    // Turn the head right by about 17 degrees: the right button's centre is atan(0.6 / 2) away.
    Input::SetMouseButton(1, true);
    Input::SetMousePosition(Input::MousePosition() + Vec2{67, 0});
    Engine::RunFrames(3);
    EXPECT_NEAR(rig->HeadYaw(), 67 * rig->degreesPerPixel, 1e-4);
    EXPECT_EQ(module->PointerOver(), right);

    Input::SetMouseButton(1, false);
    Input::PressKey(Key::R);  // recentring turns the tracked head back
    Engine::RunFrames(3);
    EXPECT_EQ(rig->HeadYaw(), 0.f);
    EXPECT_EQ(module->PointerOver(), centre);
}

TEST_F(XrPointerTest, TheStandardModuleReachesWorldPanelsThroughTheMainCamera) {
    Object::Destroy(module->GetObject());
    auto* standard = Object::Create("EventSystem")->AddComponent<StandaloneInputModule>();
    MouseOn(left);
    Engine::RunFrames(2);
    EXPECT_EQ(EventSystem::PointerOver(StandaloneInputModule::kPointerId), left);
    Input::SetMouseButton(0, true);
    Engine::RunFrames(2);
    Input::SetMouseButton(0, false);
    Engine::RunFrames(2);
    EXPECT_EQ(clicks, "Left;");

    // Phones: only a touching finger points.
    standard->touchMode = true;
    EventSystem::RemovePointer(StandaloneInputModule::kPointerId);
    MouseOn(right);
    Engine::RunFrames(2);
    EXPECT_EQ(EventSystem::PointerOver(StandaloneInputModule::kPointerId), nullptr);
    Input::SetMouseButton(0, true);
    Engine::RunFrames(2);
    Input::SetMouseButton(0, false);
    Engine::RunFrames(2);
    EXPECT_EQ(clicks, "Left;Right;");
}
