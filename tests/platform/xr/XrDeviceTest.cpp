/*
 * Sets raw keys, mouse state or window events and checks what the emulated headset and phone make
 * of them. Most tests follow one cycle: change the input, run Engine::Frame() so that the handlers
 * installed by the fixture pick it up, then read XrDevice or PhoneInput. The frame matters
 * wherever a result depends on a press, a release or a movement since the last frame; gaze-only
 * mode and the screen size are read back without one. Input and XrDevice are reached through
 * static calls, so the tests rely on the fixture's reset before and after each of them.
 */
#include <utility>
#include <vector>

#include "XrFixture.h"
#include "platform/render/Window.h"
#include "platform/ui/EventSystem.h"
#include "platform/xr/PhoneInput.h"

using namespace lv;
using namespace lv::test;

namespace {
class XrDeviceTest : public XrTest {};
}  // namespace

TEST_F(XrDeviceTest, TouchpadAxesFollowTheArrowKeys) {
    struct Case {
        std::vector<Key> held;
        Vec2 axis;
    };
    // Opposite keys cancel out, and a diagonal keeps full length on both axes: Left with Up gives
    // {-1, 1}, not a unit vector.
    const Case cases[] = {
        {{}, {0, 0}},
        {{Key::Right}, {1, 0}},
        {{Key::Left}, {-1, 0}},
        {{Key::Up}, {0, 1}},
        {{Key::Down}, {0, -1}},
        {{Key::Left, Key::Up}, {-1, 1}},
        {{Key::Left, Key::Right}, {0, 0}},
    };
    for (const Case& c : cases) {
        // Keys stay down until released. Without this, Right from the second case would still be
        // held in the third and give {0, 0} instead of {-1, 0}.
        for (Key k : {Key::Left, Key::Right, Key::Up, Key::Down}) Input::SetKey(k, false);
        for (Key k : c.held) Input::SetKey(k, true);
        Engine::Frame();
        EXPECT_EQ(XrDevice::TouchpadAxis(), c.axis) << c.held.size() << " keys";
    }
}

TEST_F(XrDeviceTest, TheRightRemoteIsActiveOnlyWhileAMouseIsThereAndGazeIsNotForced) {
    const std::pair<bool, bool> cases[] = {{true, false}, {false, false}, {true, true}, {false, true}};
    for (const auto& [mouse, gaze] : cases) {
        Input::SetMousePresent(mouse);
        XrDevice::SetGazeOnly(gaze);
        EXPECT_EQ(XrDevice::GetActiveController(),
                  mouse && !gaze ? XrController::RTrackedRemote : XrController::None)
            << "mouse " << mouse << " gaze " << gaze;
    }
}

TEST_F(XrDeviceTest, TheTriggerIsTheLeftButtonOfTheActiveControllerOnly) {
    Input::SetMouseButton(0, true);
    Engine::Frame();
    // With no controller named, the active one is asked, which is the right remote because the
    // fixture reports a mouse.
    EXPECT_TRUE(XrDevice::GetDown(XrButton::PrimaryIndexTrigger));
    EXPECT_TRUE(XrDevice::Get(XrButton::PrimaryIndexTrigger, XrController::RTrackedRemote));
    EXPECT_FALSE(XrDevice::GetDown(XrButton::PrimaryIndexTrigger, XrController::LTrackedRemote));
    Engine::Frame();  // still held: no new press
    EXPECT_FALSE(XrDevice::GetDown(XrButton::PrimaryIndexTrigger));
    EXPECT_TRUE(XrDevice::Get(XrButton::PrimaryIndexTrigger, XrController::RTrackedRemote));
    Input::SetMouseButton(0, false);
    Engine::Frame();
    EXPECT_TRUE(XrDevice::GetUp(XrButton::PrimaryIndexTrigger, XrController::RTrackedRemote));

    XrDevice::SetGazeOnly(true);
    // The button was released above, so this is a new press; a held button would give false even
    // without gaze-only mode.
    Input::SetMouseButton(0, true);
    Engine::Frame();
    EXPECT_FALSE(XrDevice::GetDown(XrButton::PrimaryIndexTrigger));
}

TEST_F(XrDeviceTest, KeyRRecentresForOneFrameUnlessTypingIntoAField) {
    Input::PressKey(Key::R);
    Engine::Frame();
    EXPECT_TRUE(XrDevice::WasRecentered());
    Engine::Frame();
    EXPECT_FALSE(XrDevice::WasRecentered());

    Object* field = Object::Create("Field");
    // The selected object is a bare one with no text component: being selected is enough to hold
    // the recentring back.
    EventSystem::SetSelected(field);
    Input::PressKey(Key::R);
    Engine::Frame();
    EXPECT_FALSE(XrDevice::WasRecentered());
}

TEST_F(XrDeviceTest, TheMouseMakesOneTouchThroughItsPhases) {
    struct Step {
        bool down;
        Vec2 mouse;
        int count;
        TouchPhase phase;
        Vec2 delta;
    };
    // A delta is measured from the previous frame, so {10, 10} to {15, 12} gives {5, 2}. The
    // release frame still counts one touch, and the touch is gone a frame later. Phase and delta
    // are not compared where the count is 0.
    const Step steps[] = {
        {false, {10, 10}, 0, TouchPhase::Began, {}},
        {true, {10, 10}, 1, TouchPhase::Began, {0, 0}},
        {true, {15, 12}, 1, TouchPhase::Moved, {5, 2}},
        {true, {15, 12}, 1, TouchPhase::Stationary, {0, 0}},
        {false, {16, 12}, 1, TouchPhase::Ended, {1, 0}},
        {false, {16, 12}, 0, TouchPhase::Began, {}},
    };
    int i = 0;
    for (const Step& s : steps) {
        Input::SetMouseButton(0, s.down);
        Input::SetMousePosition(s.mouse);
        Engine::Frame();
        ASSERT_EQ(PhoneInput::TouchCount(), s.count) << "step " << i;
        if (s.count) {
            const Touch t = PhoneInput::GetTouch(0);
            EXPECT_EQ(t.phase, s.phase) << "step " << i;
            EXPECT_EQ(t.deltaPosition, s.delta) << "step " << i;
            EXPECT_EQ(t.position, s.mouse) << "step " << i;
        }
        ++i;
    }
}

TEST_F(XrDeviceTest, RightButtonDragTurnsTheGyroscopeOnlyWhileItIsEnabled) {
    Input::SetMousePosition({100, 100});
    Engine::Frame();
    Input::SetMouseButton(1, true);
    Input::SetMousePosition({140, 100});
    Engine::Frame();
    EXPECT_EQ(PhoneInput::EmulatedYaw(), 0.f);  // gyroscope off

    PhoneInput::SetGyroEnabled(true);
    // The turn is 40 pixels, from 140 to 180, not 80 from the start of the drag: movement made
    // while the gyroscope was off is not caught up. A rise of 20 in y lowers the pitch.
    Input::SetMousePosition({180, 120});
    Engine::Frame();
    EXPECT_FLOAT_EQ(PhoneInput::EmulatedYaw(), 40 * PhoneInput::kDegreesPerPixel);
    EXPECT_FLOAT_EQ(PhoneInput::EmulatedPitch(), -20 * PhoneInput::kDegreesPerPixel);
    const Quat before = PhoneInput::GyroAttitude();
    Input::SetMouseButton(1, false);
    Input::SetMousePosition({400, 400});
    Engine::Frame();
    EXPECT_EQ(PhoneInput::GyroAttitude(), before);  // released: no turn
}

TEST_F(XrDeviceTest, OrientationFollowsTheScreenAndTheMuteSwitchIsOff) {
    Ui::SetScreenSize({1080, 1920});
    EXPECT_EQ(PhoneInput::Orientation(), ScreenOrientation::Portrait);
    Ui::SetScreenSize({1920, 1080});
    EXPECT_EQ(PhoneInput::Orientation(), ScreenOrientation::LandscapeLeft);
    EXPECT_EQ(PhoneInput::ScreenSize(), (Vec2{1920, 1080}));
    EXPECT_FALSE(MuteSwitchDetector::IsMuted());
}

TEST_F(XrDeviceTest, LeftAltComesFromTheWindowsKeyEvents) {
    WindowEvents ev;
    ev.keys = {{WindowKey::LeftAlt, 0, true, false}};
    XrDevice::Feed(ev);
    EXPECT_FALSE(XrDevice::LeftAlt());  // seen from the next frame on
    Engine::Frame();
    EXPECT_TRUE(XrDevice::LeftAlt());
    // The repeat carries false where a press has true, so it would pass for a release if the
    // repeat flag were ignored.
    ev.keys = {{WindowKey::RightAlt, 0, false, false}, {WindowKey::LeftAlt, 0, false, true}};
    XrDevice::Feed(ev);  // another key, and a repeat: no change
    Engine::Frame();
    EXPECT_TRUE(XrDevice::LeftAlt());
    ev.keys = {{WindowKey::LeftAlt, 0, false, false}};
    XrDevice::Feed(ev);
    Engine::Frame();
    EXPECT_FALSE(XrDevice::LeftAlt());
}
