#pragma once
// Multicast events with handler identity: adding the same handler twice keeps one entry,
// and a handler is removed by naming it again. Invocation works on a snapshot taken when it
// starts: handlers added meanwhile run next time, handlers removed meanwhile still run this
// time (as multicast delegates do), except those bound to an entity that is gone.
#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "platform/engine/Handle.h"

namespace lv {

// Identity of a handler: a target and a function, compared by value.
struct HandlerKey {
    const void* target = nullptr;
    std::array<unsigned char, 16> fn{};
    bool operator==(const HandlerKey&) const = default;

    template <class T, class M> static HandlerKey Member(const T* obj, M method) {
        static_assert(sizeof(M) <= 16, "member pointer too large");
        HandlerKey k;
        k.target = obj;
        std::memcpy(k.fn.data(), &method, sizeof(M));
        return k;
    }
    static HandlerKey Of(const void* target, const void* tag = nullptr) {
        HandlerKey k;
        k.target = target;
        std::memcpy(k.fn.data(), &tag, sizeof(tag));
        return k;
    }
    template <class... A> static HandlerKey Function(void (*f)(A...)) {
        HandlerKey k;
        std::memcpy(k.fn.data(), &f, sizeof(f));
        return k;
    }
};

template <class... Args> class Event {
public:
    using Fn = std::function<void(Args...)>;

    // Member handler on an engine entity: skipped once the entity is gone.
    template <class T, class R, class... P>
    void Add(T* obj, R (T::*method)(P...)) {
        HandlerKey key = HandlerKey::Member(obj, method);
        if (Find(key) >= 0) return;
        Liveness::Id life{};
        if constexpr (std::is_base_of_v<Entity, T>) life = static_cast<const Entity*>(obj)->LivenessId();
        _handlers.push_back(std::make_shared<Entry>(Entry{key, [obj, method](Args... a) { (obj->*method)(a...); },
                                                          life, std::is_base_of_v<Entity, T>}));
    }
    template <class T, class R, class... P> void Remove(T* obj, R (T::*method)(P...)) {
        Remove(HandlerKey::Member(obj, method));
    }
    template <class T, class R, class... P> bool Contains(T* obj, R (T::*method)(P...)) const {
        return Find(HandlerKey::Member(obj, method)) >= 0;
    }

    // Free function handler.
    void Add(void (*f)(Args...)) {
        HandlerKey key = HandlerKey::Function(f);
        if (Find(key) >= 0) return;
        _handlers.push_back(std::make_shared<Entry>(Entry{key, f, {}, false}));
    }
    void Remove(void (*f)(Args...)) { Remove(HandlerKey::Function(f)); }

    // Any callable under an explicit identity (the same key again has no effect).
    void Add(HandlerKey key, Fn fn) {
        if (Find(key) >= 0) return;
        _handlers.push_back(std::make_shared<Entry>(Entry{key, std::move(fn), {}, false}));
    }
    // Any callable bound to an entity's life, under the entity and a tag as identity.
    void Add(const Entity* owner, const void* tag, Fn fn) {
        HandlerKey key = HandlerKey::Of(owner, tag);
        if (Find(key) >= 0) return;
        _handlers.push_back(std::make_shared<Entry>(Entry{key, std::move(fn), owner->LivenessId(), true}));
    }
    void Remove(HandlerKey key) {
        int i = Find(key);
        if (i >= 0) _handlers.erase(_handlers.begin() + i);
    }
    bool Contains(HandlerKey key) const { return Find(key) >= 0; }

    void Clear() { _handlers.clear(); }
    size_t Count() const { return _handlers.size(); }
    bool Empty() const { return _handlers.empty(); }

    void Invoke(Args... args) {
        if (_handlers.empty()) return;
        auto snapshot = _handlers;
        for (auto& h : snapshot) {
            if (h->bound && !Liveness::Alive(h->life)) continue;
            h->fn(args...);
        }
    }
    void operator()(Args... args) { Invoke(args...); }

private:
    struct Entry {
        HandlerKey key;
        Fn fn;
        Liveness::Id life;
        bool bound;
    };
    int Find(const HandlerKey& key) const {
        for (size_t i = 0; i < _handlers.size(); ++i)
            if (_handlers[i]->key == key) return static_cast<int>(i);
        return -1;
    }
    std::vector<std::shared_ptr<Entry>> _handlers;
};

// A list of listeners without identity, as buttons and sliders carry them
// (add, remove all, invoke in order).
template <class... Args> class Listeners {
public:
    using Fn = std::function<void(Args...)>;
    void AddListener(Fn fn) { _fns.push_back(std::make_shared<Fn>(std::move(fn))); }
    void RemoveAllListeners() { _fns.clear(); }
    size_t Count() const { return _fns.size(); }
    void Invoke(Args... args) {
        auto snapshot = _fns;
        for (auto& f : snapshot) (*f)(args...);
    }

private:
    std::vector<std::shared_ptr<Fn>> _fns;
};

}  // namespace lv
