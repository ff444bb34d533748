/*
 * Turns the mouse or the first touch into a pointer state in LateUpdate and hands it to the event
 * system under a fixed id. Feed picks the source by touchMode, then adds the main camera's ray if
 * no UI is found under the point. Disabling the module removes the pointer.
 */
#include "platform/xr/StandaloneInputModule.h"

#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/xr/Input.h"
#include "platform/xr/PhoneInput.h"
#include "platform/xr/XrDevice.h"

namespace lv {

void StandaloneInputModule::Awake() { XrDevice::EnsureInstalled(); }

void StandaloneInputModule::Feed() {
    PointerState s;
    if (touchMode) {
        if (PhoneInput::TouchCount() == 0) {
            // No finger down: a mouse wheel still scrolls what is under the mouse.
            if (Input::MouseScrollDelta() != Vec2{} && Input::MousePresent()) {
                s.position = Input::MousePosition();
                s.scroll = Input::MouseScrollDelta();
                EventSystem::Scroll(s);
            }
            return;
        }
        const Touch t = PhoneInput::GetTouch(0);
        s.position = t.position;
        // A lifted finger is still reported for one frame as Ended, so the release reaches the
        // event system with pressed false before the touch list empties.
        s.pressed = t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled;
        s.isTouch = true;
    } else {
        if (!Input::MousePresent()) {
            EventSystem::RemovePointer(kPointerId);
            return;
        }
        s.position = Input::MousePosition();
        s.pressed = Input::GetMouseButton(0);
    }
    s.scroll = Input::MouseScrollDelta();
    // Without a main camera the state stays a plain screen point.
    if (!EventSystem::Raycast(s.position))
        if (Camera* cam = Camera::Main()) {
            const Ray r = cam->ScreenPointToRay(s.position, Canvas::ScreenSize());
            s.isRay = true;
            s.origin = r.origin;
            s.direction = r.direction;
        }
    EventSystem::SetPointer(kPointerId, s);
}

void StandaloneInputModule::OnDisable() { EventSystem::RemovePointer(kPointerId); }

}  // namespace lv
