/*
 * Turns key, mouse button and scroll input into state that changes once per frame. The setters
 * here write only targets and queued flags; BeginFrame folds them into the down, pressed and
 * released arrays that the getters read. Answers therefore hold until the next BeginFrame or
 * Reset.
 */
#include "platform/xr/Input.h"

#include <algorithm>
#include <array>

namespace lv {

namespace {
constexpr std::array<std::pair<std::string_view, Key>, 14> kNames{{{"escape", Key::Escape},
                                                                   {"enter", Key::Enter},
                                                                   {"up", Key::Up},
                                                                   {"down", Key::Down},
                                                                   {"left", Key::Left},
                                                                   {"right", Key::Right},
                                                                   {"space", Key::Space},
                                                                   {"backspace", Key::Backspace},
                                                                   {"tab", Key::Tab},
                                                                   {"r", Key::R},
                                                                   {"f1", Key::F1},
                                                                   {"n", Key::N},
                                                                   {"s", Key::S},
                                                                   {"f", Key::F}}};
int I(Key k) { return static_cast<int>(k); }
}  // namespace

// Key::Count, which KeyFromName returns for an unknown name, reads as not pressed instead of
// indexing past the array.
bool Input::GetKeyDown(Key key) { return key < Key::Count && _pressed[I(key)]; }
bool Input::GetKey(Key key) { return key < Key::Count && _down[I(key)]; }
bool Input::GetKeyUp(Key key) { return key < Key::Count && _released[I(key)]; }
bool Input::GetMouseButtonDown(int b) { return b >= 0 && b < 3 && _mousePressed[b]; }
bool Input::GetMouseButton(int b) { return b >= 0 && b < 3 && _mouseDown[b]; }
bool Input::GetMouseButtonUp(int b) { return b >= 0 && b < 3 && _mouseReleased[b]; }

// Leaves _target alone, so a key that is up shows pressed and released in the same frame while
// GetKey stays false. A key already held is not affected.
void Input::PressKey(Key key) {
    if (key >= Key::Count) return;
    _queuedPress[I(key)] = true;
    _queuedRelease[I(key)] = true;
}

void Input::SetKey(Key key, bool down) {
    if (key >= Key::Count) return;
    _target[I(key)] = down;
    if (down) _queuedPress[I(key)] = true;
    else _queuedRelease[I(key)] = true;
}

// Buttons have no queue as keys do: the last value set before BeginFrame is the one that counts.
void Input::SetMouseButton(int b, bool down) {
    if (b >= 0 && b < 3) _mouseTarget[b] = down;
}

// Names must match exactly, in lower case.
Key Input::KeyFromName(std::string_view name) {
    for (auto& [n, k] : kNames)
        if (n == name) return k;
    return Key::Count;
}

void Input::BeginFrame() {
    for (int i = 0; i < kKeys; ++i) {
        // Read before _down is overwritten below, since both edges compare against the previous
        // frame. Setting a held key down again gives no new press.
        const bool was = _down[i];
        // A tap (press and release before the frame) still shows as pressed for one frame.
        _pressed[i] = _queuedPress[i] && !was;
        _down[i] = _target[i];
        // The first half is a held key let go. The second is a tap that never reached _down: was =
        // false, both flags queued and target false give pressed and released together.
        _released[i] = (was && !_down[i]) || (_queuedRelease[i] && _pressed[i] && !_down[i]);
        // Cleared so that a queued press shows in one frame only.
        _queuedPress[i] = _queuedRelease[i] = false;
    }
    _scroll = _scrollQueued;
    _scrollQueued = {};
    for (int b = 0; b < 3; ++b) {
        // Both edges need last frame's _mouseDown, so it is updated after them.
        _mousePressed[b] = _mouseTarget[b] && !_mouseDown[b];
        _mouseReleased[b] = !_mouseTarget[b] && _mouseDown[b];
        _mouseDown[b] = _mouseTarget[b];
    }
}

// Held keys and buttons go up without a released edge, because the targets are cleared along with
// the current state.
void Input::Reset() {
    std::fill(std::begin(_down), std::end(_down), false);
    std::fill(std::begin(_pressed), std::end(_pressed), false);
    std::fill(std::begin(_released), std::end(_released), false);
    std::fill(std::begin(_queuedPress), std::end(_queuedPress), false);
    std::fill(std::begin(_queuedRelease), std::end(_queuedRelease), false);
    std::fill(std::begin(_target), std::end(_target), false);
    for (int b = 0; b < 3; ++b) _mouseDown[b] = _mousePressed[b] = _mouseReleased[b] = _mouseTarget[b] = false;
    _scroll = _scrollQueued = {};
}

}  // namespace lv
