/*
 * Derives a headset's controller, buttons, touchpad and recentre signal from the polled keyboard
 * and mouse. BeginFrame runs in the Input phase and fixes the mouse movement, Left Alt and the
 * recentre flag for the frame, then passes the mouse values on to PhoneInput. Button and touchpad
 * queries read Input directly when called, so they store nothing here.
 */
#include "platform/xr/XrDevice.h"

#include <memory>

#include "platform/engine/Engine.h"
#include "platform/render/Window.h"
#include "platform/ui/EventSystem.h"
#include "platform/xr/Input.h"
#include "platform/xr/PhoneInput.h"

namespace lv {

namespace {
// Lives as long as the phase handler: Engine::Reset drops it, and EnsureInstalled adds it again.
struct Registration {};
std::weak_ptr<Registration>& Installed() {
    static auto* w = new std::weak_ptr<Registration>;
    return *w;
}

enum class Edge { Held, Down, Up };

// Trigger: the left mouse button; touchpad click: Enter; back: Escape.
bool Read(XrButton button, XrController c, Edge edge) {
    // None needs its own test because in gaze mode the active controller is None too, and the
    // comparison alone would let it through.
    if (c == XrController::None || c != XrDevice::GetActiveController()) return false;
    if (button == XrButton::PrimaryIndexTrigger) {
        if (edge == Edge::Held) return Input::GetMouseButton(0);
        return edge == Edge::Down ? Input::GetMouseButtonDown(0) : Input::GetMouseButtonUp(0);
    }
    const Key key = button == XrButton::PrimaryTouchpad ? Key::Enter : Key::Escape;
    if (edge == Edge::Held) return Input::GetKey(key);
    return edge == Edge::Down ? Input::GetKeyDown(key) : Input::GetKeyUp(key);
}
}  // namespace

XrController XrDevice::GetActiveController() {
    if (_gazeOnly || !Input::MousePresent()) return XrController::None;
    return XrController::RTrackedRemote;
}

bool XrDevice::Get(XrButton button, XrController controller) { return Read(button, controller, Edge::Held); }
bool XrDevice::GetDown(XrButton button, XrController controller) { return Read(button, controller, Edge::Down); }
bool XrDevice::GetUp(XrButton button, XrController controller) { return Read(button, controller, Edge::Up); }

Vec2 XrDevice::TouchpadAxis() {
    const auto axis = [](Key minus, Key plus) {
        return (Input::GetKey(plus) ? 1.f : 0.f) - (Input::GetKey(minus) ? 1.f : 0.f);
    };
    // Opposite keys cancel: Left and Right held together give 1 - 1 = 0.
    return {axis(Key::Left, Key::Right), axis(Key::Down, Key::Up)};
}

void XrDevice::Feed(const WindowEvents& events) {
    for (const KeyEvent& k : events.keys)
        if (k.key == WindowKey::LeftAlt && !k.repeat) SetLeftAlt(k.down);
}

void XrDevice::BeginFrame() {
    const Vec2 mouse = Input::MousePosition();
    // The first frame has no earlier position, so it reports no movement instead of a jump from
    // the origin. After that, x going from 400 to 410 gives 10.
    _mouseDelta = _mouseStarted ? mouse - _lastMouse : Vec2{};
    _lastMouse = mouse;
    _mouseStarted = true;
    // Window events only set the target; copying it here keeps LeftAlt steady until the next
    // BeginFrame.
    _leftAlt = _leftAltTarget;
    // Typing an "r" into a text field is not a recentre.
    _recentered = Input::GetKeyDown(Key::R) && !EventSystem::Selected();
    PhoneInput::Update(mouse, _mouseDelta, Input::GetMouseButton(0), Input::GetMouseButton(1), Input::MousePresent());
}

void XrDevice::EnsureInstalled() {
    if (!Installed().expired()) return;
    auto token = std::make_shared<Registration>();
    Installed() = token;
    // Once this function returns, the handler's captured token is what keeps the weak reference
    // alive, so further calls add nothing while the handler exists.
    Engine::AddPhaseHandler(FramePhase::Input, [token] { XrDevice::BeginFrame(); });
}

void XrDevice::Reset() {
    _gazeOnly = false;
    _development = false;
    _recentered = false;
    _leftAlt = _leftAltTarget = false;
    _mouseStarted = false;
    _lastMouse = _mouseDelta = {};
    PhoneInput::Reset();
}

}  // namespace lv
