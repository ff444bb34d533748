#pragma once
// A named node of the scene tree with children, an active flag, a transform and components.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Math.h"

namespace lv {

struct SceneData;

class Object : public Entity {
public:
    // A new object, last child of `parent`, or a root of the scene being built (else the
    // active scene) when `parent` is null.
    static Object* Create(std::string name, Object* parent = nullptr);

    // Destroyed at the end of the frame; it and its children still exist until then.
    static void Destroy(Object* obj);
    static void Destroy(Component* component);
    // Gone at once for every handle and lookup (memory is freed at the end of the frame).
    static void DestroyImmediate(Object* obj);
    static void DestroyImmediate(Component* component);

    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }
    bool IsDestroyPending() const { return _destroyPending; }

    // Hierarchy.
    Object* Parent() const { return _parent; }
    Object* Root();
    const std::vector<Object*>& Children() const { return _children; }
    size_t ChildCount() const { return _children.size(); }
    Object* Child(size_t i) const { return i < _children.size() ? _children[i] : nullptr; }
    // Moves the object under `parent` (null: a root of its scene) at `index` (−1: last).
    void SetParent(Object* parent, int index = -1);
    int SiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling() { SetSiblingIndex(-1); }
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    bool IsChildOf(const Object* ancestor) const;
    // Changes whenever the list of children changes: one added, moved, removed, shown,
    // hidden or set to be destroyed (lets layouts notice without comparing the lists).
    uint64_t ChildrenVersion() const { return _childrenVersion; }
    // The lowest index at which the children may differ from what they were at version
    // `seen` (SIZE_MAX: they cannot). Exact for a reader that asks at every version it
    // sees; a reader further behind gets 0 (all of them).
    size_t ChildrenChangedSince(uint64_t seen) const;
    // Counts as such a change at `child` (for one the object cannot see, e.g. a child's
    // layout role); null: at any index.
    void TouchChildren(const Object* child = nullptr);
    // A descendant by relative path of names, "A/B/C".
    Object* Find(std::string_view path) const;
    // "Root/Child/Grandchild".
    std::string Path() const;

    // Activation follows the hierarchy: an object is active when it and all its parents are.
    bool ActiveSelf() const { return _activeSelf; }
    bool ActiveInHierarchy() const { return _activeInHierarchy; }
    void SetActive(bool value);

    // Survives scene switches (moves its root to the persistent scene).
    void DontDestroyOnLoad();
    bool IsPersistent() const;
    SceneData* Scene() const;

    // Components.
    template <class T, class... A> T* AddComponent(A&&... args) {
        auto c = std::make_unique<T>(std::forward<A>(args)...);
        T* raw = c.get();
        Attach(std::move(c));
        return raw;
    }
    template <class T> T* GetComponent() const {
        for (auto& c : _components)
            if (c->IsAlive())
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T> std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : _components)
            if (c->IsAlive())
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    // This object first, then descendants depth-first.
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !_activeInHierarchy) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (auto* ch : _children)
            if (auto* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren(out, includeInactive);
        return out;
    }
    template <class T> T* GetComponentInParent() const {
        for (const Object* o = this; o; o = o->_parent)
            if (auto* t = o->GetComponent<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return _components; }

    // Transform (local to the parent).
    Vec3 localPosition{};
    Quat localRotation{};
    Vec3 localScale{1, 1, 1};
    Vec3 Position() const;
    Quat Rotation() const;
    Vec3 LossyScale() const;
    void SetPosition(Vec3 world);
    void SetRotation(Quat world);
    Vec3 Forward() const { return Rotation() * Vec3::Forward(); }
    Vec3 Up() const { return Rotation() * Vec3::Up(); }
    Vec3 Right() const { return Rotation() * Vec3::Right(); }
    Vec3 TransformPoint(Vec3 local) const;
    Vec3 InverseTransformPoint(Vec3 world) const;
    void LookAt(Vec3 worldTarget, Vec3 up = Vec3::Up());

    ~Object() override;

private:
    friend class EngineCore;
    friend struct SceneData;
    explicit Object(std::string name) : _name(std::move(name)) {}
    void Attach(std::unique_ptr<Component> c);
    template <class T> void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !_activeInHierarchy) return;
        for (auto& c : _components)
            if (c->IsAlive())
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        for (auto* ch : _children) ch->CollectInChildren(out, includeInactive);
    }
    void Detach();
    // The list of children changed at `index` and after.
    static void ChildrenChanged(Object* parent, size_t index);
    // Where the object is in its list (its parent's, its scene's), from the end: children
    // are mostly added and changed there.
    std::vector<Object*>::iterator FindInList(std::vector<Object*>& list) const;
    // This object's entry in its parent's children changed (shown, hidden, to be destroyed).
    void ChangedInParent();

    std::string _name;
    Object* _parent = nullptr;
    SceneData* _scene = nullptr;
    std::vector<Object*> _children;
    std::vector<std::unique_ptr<Component>> _components;
    bool _activeSelf = true;
    bool _activeInHierarchy = false;
    bool _destroyPending = false;
    bool _constructing = false;
    uint64_t _childrenVersion = 0;
    // Every change since version _changesFrom is at index _changedFrom or after; a reader
    // has seen version _changesRead.
    uint64_t _changesFrom = 0;
    mutable uint64_t _changesRead = 0;
    size_t _changedFrom = 0;
};

template <class T> T* Component::GetComponent() const { return _object ? _object->GetComponent<T>() : nullptr; }

}  // namespace lv
