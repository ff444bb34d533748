#pragma once
// Template part of EventSystem.h.
#include "platform/engine/Object.h"

namespace lv {

template <class H> bool EventSystem::HasHandler(const Object* obj) {
    if (!obj || !obj->IsAlive() || !obj->ActiveInHierarchy()) return false;
    for (auto& c : obj->Components())
        if (c->IsAlive() && c->IsActiveAndEnabled() && dynamic_cast<H*>(c.get())) return true;
    return false;
}

template <class H> bool EventSystem::Execute(Object* obj, PointerEventData& e, void (H::*fn)(PointerEventData&)) {
    if (!obj || !obj->IsAlive() || !obj->ActiveInHierarchy()) return false;
    Handle<Object> keep(obj);
    bool any = false;
    // Handlers may add components; index and re-check.
    for (size_t i = 0; i < obj->Components().size(); ++i) {
        Component* c = obj->Components()[i].get();
        if (!c->IsAlive() || !c->IsActiveAndEnabled()) continue;
        if (auto* h = dynamic_cast<H*>(c)) {
            any = true;
            (h->*fn)(e);
            if (!keep.Alive()) break;
        }
    }
    return any;
}

template <class H> Object* EventSystem::FindHandler(Object* obj) {
    for (Object* o = obj; o; o = o->Parent())
        if (HasHandler<H>(o)) return o;
    return nullptr;
}

template <class H> Object* EventSystem::ExecuteHierarchy(Object* obj, PointerEventData& e, void (H::*fn)(PointerEventData&)) {
    Object* target = FindHandler<H>(obj);
    if (target) Execute<H>(target, e, fn);
    return target;
}

}  // namespace lv
