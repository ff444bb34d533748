#pragma once
// Liveness-checked references to engine entities (objects and components).
// A handle answers whether its target still exists; it never dangles.
#include <cstdint>
#include <vector>

namespace lv {

// Every object and component owns one slot; a slot's generation changes when it dies,
// so handles that still point at the old generation read as gone.
class Liveness {
public:
    struct Id { uint32_t slot = 0, generation = 0; };
    static Id Acquire();
    static void Release(Id id);
    static bool Alive(Id id) {
        return id.generation != 0 && id.slot < Generations().size() && Generations()[id.slot] == id.generation;
    }

private:
    static std::vector<uint32_t>& Generations();
};

class Entity {
public:
    Entity() : _id(Liveness::Acquire()) {}
    Entity(const Entity&) = delete;
    Entity& operator=(const Entity&) = delete;
    virtual ~Entity() { Kill(); }
    Liveness::Id LivenessId() const { return _id; }
    bool IsAlive() const { return Liveness::Alive(_id); }

protected:
    // Marks the entity gone for every handle; memory may be freed later.
    void Kill() {
        if (_id.generation) { Liveness::Release(_id); _id.generation = 0; }
    }

private:
    Liveness::Id _id;
};

template <class T> class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* p) : _p(p) { if (p) _id = static_cast<const Entity*>(p)->LivenessId(); }
    template <class U> Handle(const Handle<U>& o) : _p(o.Raw()), _id(o.Id()) {}

    bool Alive() const { return _p && Liveness::Alive(_id); }
    explicit operator bool() const { return Alive(); }
    T* Get() const { return Alive() ? _p : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    void Reset() { _p = nullptr; _id = {}; }

    // Identity comparisons work on dead handles too.
    bool operator==(const Handle& o) const { return _p == o._p && _id.generation == o._id.generation; }
    bool operator==(const T* p) const { return Get() == p; }
    T* Raw() const { return _p; }
    Liveness::Id Id() const { return _id; }

private:
    T* _p = nullptr;
    Liveness::Id _id;
};

}  // namespace lv
