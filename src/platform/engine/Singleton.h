#pragma once
// The single-instance rule for services: the first component wins, later copies remove
// themselves. A service keeps its instance in a handle, so a reader never sees a component
// that is gone (destroyed, or swept away by Engine::Reset), and calls Singleton when created
// and SingletonDestroy when destroyed.
//
//   static inline Handle<Loading> Instance;
//   void Awake() override { if (!Singleton(this, Instance)) return; ... }
//   void OnDestroy() override { SingletonDestroy(this, Instance); }
#include <type_traits>

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Object.h"

namespace lv {

namespace singleton_detail {
void RemoveDuplicate(Component* mb);
}  // namespace singleton_detail

// If `instance` holds a live component other than `mb`: removes `mb` at once when
// `destroyDuplicate` (its object stays) and returns false. Else `instance` = `mb`, true.
template <class T, class U> bool Singleton(U* mb, Handle<T>& instance, bool destroyDuplicate = true) {
    static_assert(std::is_base_of_v<Component, T> && std::is_base_of_v<T, U>);
    if (instance.Alive()) {
        if (instance.Get() == static_cast<T*>(mb)) return true;  // asked twice by the instance itself
        if (destroyDuplicate) singleton_detail::RemoveDuplicate(mb);
        return false;
    }
    instance = Handle<T>(mb);
    return true;
}

// Clears `instance` when it is `mb`.
template <class T, class U> void SingletonDestroy(U* mb, Handle<T>& instance) {
    if (instance.Raw() == static_cast<T*>(mb)) instance.Reset();
}

// The component of type T on `mb`'s object, looked up once and kept in `cache`.
template <class T> T* CachedComponent(const Component* mb, T*& cache) {
    if (!cache && mb) cache = mb->GetComponent<T>();
    return cache;
}

// Handle form: a cached component that has been destroyed is looked up again.
template <class T> T* CachedComponent(const Component* mb, Handle<T>& cache) {
    if (!cache.Alive() && mb) cache = Handle<T>(mb->GetComponent<T>());
    return cache.Get();
}

}  // namespace lv
