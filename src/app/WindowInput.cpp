#include "app/WindowInput.h"

#include <deque>
#include <optional>

#include "platform/engine/Engine.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/InputField.h"
#include "platform/xr/Input.h"
#include "platform/xr/XrDevice.h"

namespace lv {

namespace {
bool g_shift[2] = {false, false};
// What the window delivered and the frames have not taken yet: a key or a mouse button.
struct Pending {
    bool isButton = false;
    KeyEvent key;
    MouseButtonEvent button;
};
std::deque<Pending> g_pending;
bool g_fedDown[3] = {false, false, false};  // the buttons as fed so far

Key DeviceKey(WindowKey k) {
    switch (k) {
        case WindowKey::Escape: return Key::Escape;
        case WindowKey::Enter: return Key::Enter;
        case WindowKey::Up: return Key::Up;
        case WindowKey::Down: return Key::Down;
        case WindowKey::Left: return Key::Left;
        case WindowKey::Right: return Key::Right;
        case WindowKey::Space: return Key::Space;
        case WindowKey::Backspace: return Key::Backspace;
        case WindowKey::Tab: return Key::Tab;
        case WindowKey::R: return Key::R;
        case WindowKey::N: return Key::N;
        case WindowKey::S: return Key::S;
        case WindowKey::F: return Key::F;
        case WindowKey::F1: return Key::F1;
        default: return Key::Count;
    }
}

EditKey EditKeyOf(WindowKey k) {
    switch (k) {
        case WindowKey::Backspace: return EditKey::Backspace;
        case WindowKey::Delete: return EditKey::Delete;
        case WindowKey::Left: return EditKey::Left;
        case WindowKey::Right: return EditKey::Right;
        case WindowKey::Home: return EditKey::Home;
        case WindowKey::End: return EditKey::End;
        case WindowKey::Enter: return EditKey::Enter;
        case WindowKey::Tab: return EditKey::Tab;
        default: return EditKey::None;
    }
}

bool Editing() {
    Object* selected = EventSystem::Selected();
    auto* field = selected ? selected->GetComponent<InputField>() : nullptr;
    return field && field->IsFocused();
}

// Keys that keep their device meaning while a field is being edited.
bool AlwaysForDevice(WindowKey k) {
    switch (k) {
        case WindowKey::Escape: case WindowKey::F1:
        case WindowKey::LeftAlt: case WindowKey::RightAlt:
        case WindowKey::LeftShift: case WindowKey::RightShift:
        case WindowKey::LeftCtrl: case WindowKey::RightCtrl:
            return true;
        default:
            return false;
    }
}
// One key of the window: typed text and editing keys to the field being edited, the rest
// (and the keys a field does not take) to the device.
void FeedKey(const KeyEvent& k, bool editing) {
    if (!k.text.empty()) {
        EventSystem::QueueKeyboard({k.text, EditKey::None, false});
        return;
    }
    if (k.key == WindowKey::LeftShift) g_shift[0] = k.down;
    if (k.key == WindowKey::RightShift) g_shift[1] = k.down;
    if (const EditKey e = EditKeyOf(k.key); e != EditKey::None && k.down)
        EventSystem::QueueKeyboard({std::string(), e, g_shift[0] || g_shift[1]});
    if (editing && k.down && !AlwaysForDevice(k.key)) return;
    if (!k.repeat) Input::SetKey(DeviceKey(k.key), k.down);
}
}  // namespace

void WindowInput::Install(bool window, std::function<void()> onClose) {
    if (window)
        Engine::AddPhaseHandler(FramePhase::Input, [onClose = std::move(onClose)] {
            if (!Feed(Renderer::PumpEvents()) && onClose) onClose();
        });
    Engine::AddPhaseHandler(FramePhase::Input, [] { Input::BeginFrame(); });
    XrDevice::EnsureInstalled();
}

bool WindowInput::Feed(const WindowEvents& ev) {
    XrDevice::Feed(ev);
    // This pump's keys and buttons join what is still waiting, in the order they came.
    size_t b = 0;
    for (const KeyEvent& k : ev.keys) {
        for (; b < ev.buttons.size() && b < static_cast<size_t>(k.buttonsBefore); ++b)
            g_pending.push_back({true, {}, ev.buttons[b]});
        g_pending.push_back({false, k, {}});
    }
    for (; b < ev.buttons.size(); ++b) g_pending.push_back({true, {}, ev.buttons[b]});

    // One press or release a frame, where it was made: a click and a move away within one
    // pump (a quick hand, a slow frame) is still a click on what was under it. What follows
    // it waits for the next frame.
    const bool editing = Editing();
    std::optional<Vec2> at;
    while (!g_pending.empty()) {
        const Pending p = g_pending.front();
        if (p.isButton) {
            if (at) break;
            EventSystem::NotePointerFed();
            if (p.button.button >= 0 && p.button.button < 3) g_fedDown[p.button.button] = p.button.down;
            at = Vec2{p.button.position.x, static_cast<float>(ev.height) - p.button.position.y};
        } else {
            FeedKey(p.key, editing);
        }
        g_pending.pop_front();
    }
    // Once every press and release is fed, the buttons and the mouse are as the window has them.
    if (!at && g_pending.empty())
        for (int i = 0; i < 3; ++i) g_fedDown[i] = ev.mouseDown[i];
    for (int i = 0; i < 3; ++i) Input::SetMouseButton(i, g_fedDown[i]);
    Input::SetMousePosition(at ? *at : ev.ScreenMouse());
    Input::SetMousePresent(ev.mouseInside || at.has_value());
    if (ev.wheel != Vec2{}) Input::AddMouseScroll(ev.wheel);
    return !ev.quit;
}

void WindowInput::Reset() {
    g_shift[0] = g_shift[1] = false;
    g_pending.clear();
    for (bool& down : g_fedDown) down = false;
}

}  // namespace lv
