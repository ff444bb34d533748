/*
 * Finds the element a gaze would act on and plays a complete press on a given object. ClickOn
 * borrows the live pointer's ray and hit, then sends down, up and click in that order.
 */
#include "input/OculusInputModule.h"

#include "platform/ui/EventSystem.h"

namespace lv {

Object* OculusInputModule::Hovered() const {
    Object* over = PointerOver();
    if (!over) return nullptr;
    if (Object* down = EventSystem::FindHandler<IPointerDownHandler>(over)) return down;
    return EventSystem::FindHandler<IPointerClickHandler>(over);
}

bool OculusInputModule::ClickOn(Object* obj) {
    if (!obj || !obj->IsAlive()) return false;
    PointerEventData e;
    if (const PointerEventData* d = PointerData()) {
        e.isRay = d->isRay;
        e.rayOrigin = d->rayOrigin;
        e.rayDirection = d->rayDirection;
        e.current = d->current;
    }
    e.pointerId = kPointerId;
    e.press = e.current;
    e.pressRayDirection = e.rayDirection;
    e.rawPointerPress = obj;
    e.eligibleForClick = true;
    e.clickCount = 1;
    // A handler may destroy the object during the press, so a handle watches it and the click is
    // skipped once it is gone.
    Handle<Object> target(obj);
    Object* pressed = EventSystem::ExecuteHierarchy<IPointerDownHandler>(obj, e, &IPointerDownHandler::OnPointerDown);
    e.pointerPress = pressed;
    // The up event goes straight to the object that took the down, without a new search up the
    // parents.
    if (pressed) EventSystem::Execute<IPointerUpHandler>(pressed, e, &IPointerUpHandler::OnPointerUp);
    if (!target.Alive()) return pressed != nullptr;
    Object* clicked = EventSystem::ExecuteHierarchy<IPointerClickHandler>(obj, e, &IPointerClickHandler::OnPointerClick);
    return pressed || clicked;
}

}  // namespace lv
