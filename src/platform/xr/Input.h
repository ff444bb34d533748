#pragma once
// Keys and buttons of the device as the app polls them each frame. The desktop window and
// the automation driver feed it; a press is visible for the frame that follows it.
#include <cstdint>
#include <string_view>

#include "platform/engine/Math.h"

namespace lv {

enum class Key : uint8_t { Escape, Enter, Up, Down, Left, Right, Space, Backspace, Tab, R, F1, N, S, F, Count };

class Input {
public:
    static bool GetKeyDown(Key key);
    static bool GetKey(Key key);
    static bool GetKeyUp(Key key);
    // Button 0: left (the trigger), 1: right.
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButton(int button);
    static bool GetMouseButtonUp(int button);
    static Vec2 MousePosition() { return _mouse; }
    // Wheel steps this frame (y > 0: away from the user).
    static Vec2 MouseScrollDelta() { return _scroll; }
    static bool MousePresent() { return _mousePresent; }

    // Feeding (window events, driver). Presses queued now are seen in the next frame.
    static void PressKey(Key key);
    static void SetKey(Key key, bool down);
    static void SetMouseButton(int button, bool down);
    static void SetMousePosition(Vec2 p) { _mouse = p; }
    static void SetMousePresent(bool present) { _mousePresent = present; }
    static void AddMouseScroll(Vec2 steps) { _scrollQueued += steps; }
    // Name as the driver writes it ("escape", "enter", "up", …); Key::Count when unknown.
    static Key KeyFromName(std::string_view name);

    // Called by the frame loop at the start of each frame.
    static void BeginFrame();
    static void Reset();

private:
    static constexpr int kKeys = static_cast<int>(Key::Count);
    static inline bool _down[kKeys]{}, _pressed[kKeys]{}, _released[kKeys]{};
    static inline bool _queuedPress[kKeys]{}, _queuedRelease[kKeys]{}, _target[kKeys]{};
    static inline bool _mouseDown[3]{}, _mousePressed[3]{}, _mouseReleased[3]{}, _mouseTarget[3]{};
    static inline Vec2 _mouse{};
    static inline Vec2 _scroll{}, _scrollQueued{};
    static inline bool _mousePresent = true;
};

}  // namespace lv
