#pragma once
// The headset SDK as the desktop emulates it: which controller is active, its buttons and
// touchpad, recentring, and the development-environment switch. Everything is derived from
// the polled keys and mouse of Input once per frame (BeginFrame, in FramePhase::Input after
// Input::BeginFrame).
//
//   mouse present, not --gaze  → the right-hand tracked remote is the active controller
//   --gaze (SetGazeOnly)       → no controller: the app falls back to head gaze
//   left mouse button          → primary index trigger
//   arrow keys                 → touchpad, each axis −1..1
//   key R                      → the user recentred the view
#include <cstdint>

#include "platform/engine/Math.h"

namespace lv {

struct WindowEvents;

enum class XrController : uint8_t { None, Touchpad, LTrackedRemote, RTrackedRemote };
enum class XrButton : uint8_t { PrimaryIndexTrigger, PrimaryTouchpad, Back };

class XrDevice {
public:
    static XrController GetActiveController();
    // Buttons of `controller`; a button of a controller that is not connected never reads as held.
    static bool Get(XrButton button, XrController controller);
    static bool GetDown(XrButton button, XrController controller);
    static bool GetUp(XrButton button, XrController controller);
    static bool GetDown(XrButton button) { return GetDown(button, GetActiveController()); }
    // Touchpad position: x right, y up, each in −1..1.
    static Vec2 TouchpadAxis();
    // True in the frame in which the user recentred the view.
    static bool WasRecentered() { return _recentered; }

    // --gaze: no hand-held controller.
    static void SetGazeOnly(bool value) { _gazeOnly = value; }
    static bool GazeOnly() { return _gazeOnly; }
    // --dev: the development environment (editor rig, development keys).
    static void SetDevelopment(bool value) { _development = value; }
    static bool IsDevelopment() { return _development; }

    // Keys the shared key table does not carry (fed by the window).
    static void SetLeftAlt(bool down) { _leftAltTarget = down; }
    static bool LeftAlt() { return _leftAlt; }
    // Takes what it needs from the window's events (Left Alt).
    static void Feed(const WindowEvents& events);

    // Mouse movement since the previous frame, in screen pixels (y up).
    static Vec2 MouseDelta() { return _mouseDelta; }
    // The same as an input axis (the platform's mouse sensitivity, 0.1 per pixel).
    static Vec2 MouseAxis() { return _mouseDelta * kMouseAxisPerPixel; }
    static constexpr float kMouseAxisPerPixel = 0.1f;

    // Per-frame update of the derived state (also the phone's touch and gyroscope).
    static void BeginFrame();
    // Adds BeginFrame to FramePhase::Input once (again after Engine::Reset). Call it after
    // Input::BeginFrame has been added, so the keys are current when it runs.
    static void EnsureInstalled();
    static void Reset();

private:
    static inline bool _gazeOnly = false;
    static inline bool _development = false;
    static inline bool _recentered = false;
    static inline bool _leftAlt = false, _leftAltTarget = false;
    static inline bool _mouseStarted = false;
    static inline Vec2 _lastMouse{}, _mouseDelta{};
};

}  // namespace lv
