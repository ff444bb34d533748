#pragma once
// The window's events into what the app reads each frame: the device's keys, buttons and
// mouse (Input, XrDevice), the wheel, and typed text and editing keys for the text field
// being edited. While a field is being edited the keys it takes do not also act on the
// device ("r" is not a recentre, the arrows do not move the touchpad); Escape stays the
// back button.
namespace lv {

struct WindowEvents;

class WindowInput {
public:
    // The input phase's device updates (Input, then XrDevice); the app installs them for
    // headless runs too, where scripts feed Input.
    static void Install();
    // False when the window asked to close.
    static bool Feed(const WindowEvents& events);
    // Forgets the held modifier keys (a new window, tests).
    static void Reset();
};

}  // namespace lv
