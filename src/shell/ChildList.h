#pragma once
// Building lists of child objects from data, as screens fill their lists.
#include <functional>
#include <iterator>
#include <utility>

#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Template.h"

namespace lv {

// Destroys every child of `t` at the end of the frame; until then they still count.
void DestroyAllChildren(Object* t);
// Activates or deactivates every child of `t`.
void SetAllChildren(Object* t, bool state);

// A fresh copy of `tmpl` as the last child of `t`, and its component of type C (null when
// the template's root has none).
template <class C> C* InstantiateChild(Object* t, const Template& tmpl) {
    Object* o = tmpl.Instantiate(t);
    return o ? o->GetComponent<C>() : nullptr;
}

// Unless `dontDestroy`, clears `t`'s children; then one new child per item, in order, each
// handed to `forEach` with its item. All in this frame.
template <class C, class Items, class ForEach>
void Repopulate(Object* t, const Template& tmpl, const Items& items, ForEach forEach, bool dontDestroy = false) {
    if (!dontDestroy) DestroyAllChildren(t);
    for (const auto& item : items) forEach(InstantiateChild<C>(t, tmpl), item);
}

// Routine: one new child per frame, in order (existing children stay). The items are
// copied into the routine, so the caller's list may change meanwhile.
template <class C, class Items, class ForEach>
Routine Repopulating(Object* t, Template tmpl, Items items, ForEach forEach) {
    const Handle<Object> parent(t);
    for (const auto& item : items) {
        if (!parent.Alive()) co_return;
        forEach(InstantiateChild<C>(t, tmpl), item);
        co_await NextFrame();
    }
}

}  // namespace lv
