/*
 * Aims a UI pointer along rayTransform in LateUpdate and places the cursor from what the event
 * system reports for that pointer. Without a ray transform Feed returns early, so it neither
 * replaces the last state it handed over nor moves the cursor.
 */
#include "platform/xr/XrPointerInputModule.h"

#include "platform/ui/EventSystem.h"
#include "platform/xr/Input.h"
#include "platform/xr/XrDevice.h"

namespace lv {

void XrPointerInputModule::Awake() { XrDevice::EnsureInstalled(); }

Object* XrPointerInputModule::PointerOver() const { return EventSystem::PointerOver(kPointerId); }

const PointerEventData* XrPointerInputModule::PointerData() const { return EventSystem::Pointer(kPointerId); }

void XrPointerInputModule::Feed() {
    Object* ray = rayTransform.Get();
    if (!ray) return;
    PointerState s;
    s.isRay = true;
    s.origin = ray->Position();
    s.direction = ray->Forward();
    s.pressed = Input::GetMouseButton(0);
    s.scroll = Input::MouseScrollDelta();
    EventSystem::SetPointer(kPointerId, s);

    if (Object* c = cursor.Get()) {
        const PointerEventData* d = PointerData();
        // A miss, or no data for this pointer, floats the cursor along the ray instead, at a
        // distance factor of 3 by default.
        const bool hit = d && d->current.object;
        c->SetPosition(hit ? d->current.worldPoint : s.origin + s.direction * defaultCursorDistance);
        c->SetRotation(Quat::LookRotation(s.direction, ray->Up()));
    }
}

void XrPointerInputModule::OnDisable() { EventSystem::RemovePointer(kPointerId); }

}  // namespace lv
