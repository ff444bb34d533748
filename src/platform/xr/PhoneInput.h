#pragma once
// Phone input as the desktop emulates it: one finger from the left mouse button, the
// gyroscope attitude from dragging with the right button, the screen's size and
// orientation, and a mute switch that is never on. Updated by XrDevice::BeginFrame.
#include <cstdint>
#include <vector>

#include "platform/engine/Event.h"
#include "platform/engine/Math.h"

namespace lv {

enum class TouchPhase : uint8_t { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vec2 position{};       // screen pixels, origin lower left
    Vec2 deltaPosition{};  // since the previous frame
    TouchPhase phase = TouchPhase::Began;
};

enum class ScreenOrientation : uint8_t { Portrait, LandscapeLeft, AutoRotation };

class PhoneInput {
public:
    static int TouchCount() { return static_cast<int>(_touches.size()); }
    // The i-th touch of this frame; a default touch when there is none.
    static Touch GetTouch(int index);

    // Gyroscope. The attitude is in the device's own frame (right-handed, as phones report
    // it); turning it into a camera rotation is the app's business.
    static void SetGyroEnabled(bool value) { _gyroEnabled = value; }
    static bool GyroEnabled() { return _gyroEnabled; }
    static Quat GyroAttitude();
    // The emulated look: degrees the right-button drag has turned the phone.
    static float EmulatedYaw() { return _yaw; }
    static float EmulatedPitch() { return _pitch; }
    static void SetEmulatedLook(float yawDeg, float pitchDeg);
    // Degrees of turn per pixel of right-button drag.
    static constexpr float kDegreesPerPixel = 0.25f;

    static Vec2 ScreenSize();
    // Portrait when the screen is at least as tall as wide.
    static ScreenOrientation Orientation();
    // What the app asked for (AutoRotation or a fixed orientation).
    static ScreenOrientation RequestedOrientation() { return _requested; }
    static void SetRequestedOrientation(ScreenOrientation o) { _requested = o; }

    // Per-frame update from the mouse (XrDevice::BeginFrame calls it).
    static void Update(Vec2 mouse, Vec2 mouseDelta, bool left, bool right, bool mousePresent);
    static void Reset();

private:
    static inline std::vector<Touch> _touches;
    static inline bool _gyroEnabled = false;
    static inline float _yaw = 0, _pitch = 0;
    static inline ScreenOrientation _requested = ScreenOrientation::Portrait;
};

// Reports whether the device's mute switch is on. A desktop has none: its stand-in is off
// unless set (a script's "call Mute on", tests).
class MuteSwitchDetector {
public:
    static bool IsMuted() { return _muted; }
    // Raised when the switch changes.
    static inline Event<bool> OnChanged;
    static void SetMuted(bool muted) {
        if (muted == _muted) return;
        _muted = muted;
        OnChanged.Invoke(muted);
    }
    static void Reset() {
        _muted = false;
        OnChanged.Clear();
    }

private:
    static inline bool _muted = false;
};

}  // namespace lv
