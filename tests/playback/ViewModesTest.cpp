// View modes: the touchpad tilt while lying down, the movie-theatre window, straightening
// in free look; touch rotation of the sphere.
#include <cmath>

#include "PlaybackFixture.h"
#include "platform/render/Camera.h"

namespace lv::test {
namespace {

class ViewModesTest : public PlaybackTest {
protected:
    void SetUp() override {
        PlaybackTest::SetUp();
        if (IsSkipped()) return;
        Boot();
        Engine::AddPhaseHandler(FramePhase::Input, [] { Input::BeginFrame(); });
        XrDevice::EnsureInstalled();
    }
    static ViewScroll& View() { return *ViewScroll::Instance; }
    static Object* Screens() { return View()._audioVisualPlayer.Get(); }
    static Object* Window() { return View()._vrWindow.Get(); }
    static void Hold(Key key, double seconds) {
        Input::SetKey(key, true);
        RunSeconds(seconds);
        Input::SetKey(key, false);
        Engine::Frame();
    }
};

TEST_F(ViewModesTest, LyingDownTiltsWithinSixtyDegreesAndTurnsFreely) {
    ASSERT_NE(Screens(), nullptr);
    Hold(Key::Up, 0.5);  // free look: the touchpad does nothing
    EXPECT_EQ(View().Pitch(), 0);
    EXPECT_EQ(Screens()->localRotation, Quat::Identity());

    View().SetMode(ViewMode::LayingDown);
    EXPECT_FALSE(Window()->ActiveSelf());
    Hold(Key::Up, 0.5);  // 50 degrees per second
    EXPECT_NEAR(View().Pitch(), 25, 1.5);
    Hold(Key::Up, 5);
    EXPECT_FLOAT_EQ(View().Pitch(), ViewScroll::MaxPitch);
    Hold(Key::Down, 10);
    EXPECT_FLOAT_EQ(View().Pitch(), -ViewScroll::MaxPitch);
    Hold(Key::Left, 10);  // yaw has no bound
    EXPECT_NEAR(View().Yaw(), 500, 5);
    const Quat expected = Quat::AngleAxis(View().Pitch(), Vec3::Right()) * Quat::AngleAxis(View().Yaw(), Vec3::Up());
    EXPECT_LT(Quat::Angle(Screens()->localRotation, expected), 0.01f);

    // The theatre keeps the tilt and shows its window; setting it again changes nothing.
    const float pitch = View().Pitch();
    View().SetMode(ViewMode::MovieTheaterScreen);
    EXPECT_TRUE(Window()->ActiveSelf());
    EXPECT_FLOAT_EQ(View().Pitch(), pitch);
    Window()->SetActive(false);
    View().SetMode(ViewMode::MovieTheaterScreen);
    EXPECT_FALSE(Window()->ActiveSelf());
    Window()->SetActive(true);

    // Free look straightens the picture at once.
    View().SetMode(ViewMode::FreeLook);
    EXPECT_FALSE(Window()->ActiveSelf());
    EXPECT_EQ(View().Pitch(), 0);
    EXPECT_EQ(View().Yaw(), 0);
    EXPECT_LT(Quat::Angle(Screens()->localRotation, Quat::Identity()), 0.01f);
}

TEST_F(ViewModesTest, TouchRotationTurnsTheSphereOnlyWhileActive) {
    XrDevice::SetDevelopment(true);  // the mouse stands in for the finger
    Object* sphere = Video()._sphereTarget.Get();
    Video().SetIsTouchRotationActive(true);
    EXPECT_LT(Quat::Angle(sphere->localRotation, Quat::Euler(0, 180, 0)), 0.01f);
    Input::SetMousePosition({100, 100});
    Engine::Frame();
    Input::SetMouseButton(0, true);
    Input::SetMousePosition({172, 100});  // 72 pixels in one frame of 1/72 s: one degree
    Engine::Frame();
    Input::SetMouseButton(0, false);
    Engine::Frame();
    EXPECT_NEAR(Quat::Angle(sphere->localRotation, Quat::Euler(0, 180, 0)), 1, 0.05);

    Video().SetIsTouchRotationActive(false);  // resets the turn
    EXPECT_LT(Quat::Angle(sphere->localRotation, Quat::Euler(0, 180, 0)), 0.01f);
    Input::SetMouseButton(0, true);
    Input::SetMousePosition({400, 100});
    Engine::Frame();
    Input::SetMouseButton(0, false);
    EXPECT_LT(Quat::Angle(sphere->localRotation, Quat::Euler(0, 180, 0)), 0.01f);
}

TEST_F(PlaybackTest, OnPhonesTheFlatScreenFollowsTheCameraThroughAPivot) {
    vr = false;
    Object* eye = Object::Create("Eye");
    eye->DontDestroyOnLoad();
    eye->AddComponent<Camera>();
    eye->localPosition = {0, 1.5f, 0};
    Boot();
    Object* plane = Video()._planeTarget.Get();
    ASSERT_NE(plane->Parent(), nullptr);
    EXPECT_EQ(plane->Parent()->Name(), "Pivot");
    EXPECT_NE(plane->Parent()->GetComponent<Pivot>(), nullptr);
    EXPECT_EQ(plane->Parent()->Parent(), Video().GetObject());
    EXPECT_LT(Vec3::Distance(plane->Parent()->Position(), eye->Position()), 1e-4f);
    eye->localRotation = Quat::Euler(10, 40, 0);
    Engine::Frame();
    EXPECT_LT(Quat::Angle(plane->Parent()->Rotation(), eye->Rotation()), 0.01f);
    // Only once: a second call leaves the screen where it is.
    Object* pivot = plane->Parent();
    Video().SetPlane();
    EXPECT_EQ(plane->Parent(), pivot);
}

TEST_F(PlaybackTest, OnTheHeadsetTheFlatScreenStaysInTheWorld) {
    Boot();
    EXPECT_EQ(Video()._planeTarget->Parent(), Video().GetObject());
}

}  // namespace
}  // namespace lv::test
