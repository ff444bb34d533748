#pragma once
// The window's events into what the app reads each frame: the device's keys, buttons and
// mouse (Input, XrDevice), the wheel, and typed text and editing keys for the text field
// being edited. While a field is being edited the keys it takes do not also act on the
// device ("r" is not a recentre, the arrows do not move the touchpad); Escape stays the
// back button.
#include <functional>

namespace lv {

struct WindowEvents;

class WindowInput {
public:
    // The input phase's first steps: with a window, pump its events and feed them (`onClose`
    // runs when it asks to close); then the device updates (Input, XrDevice), which headless
    // runs need too (scripts feed Input). Install it before anything else of the input phase
    // (the UI's pointer processing comes after it).
    static void Install(bool window, std::function<void()> onClose = {});
    // False when the window asked to close.
    static bool Feed(const WindowEvents& events);
    // Forgets the held modifier keys (a new window, tests).
    static void Reset();
};

}  // namespace lv
