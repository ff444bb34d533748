#include "app/WindowInput.h"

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
    const bool editing = Editing();
    for (const KeyEvent& k : ev.keys) {
        // What is typed after a click waits for it (it may select another field); what came
        // before it goes first, to the field it was typed in.
        if (k.buttonsBefore > 0) EventSystem::NotePointerFed();
        // Text and editing keys go to whichever field is being edited when they are
        // delivered, so typing right after the click that selects a field is not lost.
        if (!k.text.empty()) {
            EventSystem::QueueKeyboard({k.text, EditKey::None, false});
            continue;
        }
        if (k.key == WindowKey::LeftShift) g_shift[0] = k.down;
        if (k.key == WindowKey::RightShift) g_shift[1] = k.down;
        if (const EditKey e = EditKeyOf(k.key); e != EditKey::None && k.down)
            EventSystem::QueueKeyboard({std::string(), e, g_shift[0] || g_shift[1]});
        if (editing && k.down && !AlwaysForDevice(k.key)) continue;
        if (!k.repeat) Input::SetKey(DeviceKey(k.key), k.down);
    }
    if (!ev.buttons.empty()) EventSystem::NotePointerFed();
    for (int b = 0; b < 3; ++b) Input::SetMouseButton(b, ev.mouseDown[b]);
    for (const MouseButtonEvent& b : ev.buttons)
        if (b.down) Input::SetMouseButton(b.button, true);  // a click shorter than a frame still counts
    Input::SetMousePosition(ev.ScreenMouse());
    Input::SetMousePresent(ev.mouseInside);
    if (ev.wheel != Vec2{}) Input::AddMouseScroll(ev.wheel);
    return !ev.quit;
}

void WindowInput::Reset() { g_shift[0] = g_shift[1] = false; }

}  // namespace lv
