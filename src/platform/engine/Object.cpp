/*
 * Keeps the scene tree consistent as objects are created, moved, shown, hidden and destroyed, and
 * converts between local and world transforms. An object sits in one list, its parent's children
 * or the roots of a scene, and only the root of a tree records the scene. Edits to a child list
 * report the lowest index affected through ChildrenChanged, which lets a reader redo just the tail
 * of its work. Activation, destruction and attaching components are handed to EngineCore, while
 * world transforms are computed on request by walking up the parents.
 */
#include "platform/engine/Object.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/engine/Scene.h"

namespace lv {

namespace {
std::vector<Object*>& SiblingsOf(Object* parent, SceneData* scene, std::vector<Object*>& children) {
    return parent ? children : scene->roots;
}
}  // namespace

Object* Object::Create(std::string name, Object* parent) {
    auto* obj = new Object(std::move(name));
    // A parent that is no longer alive is treated like null, so the object becomes a root of the
    // active scene.
    if (parent && parent->IsAlive()) {
        obj->_parent = parent;
        parent->_children.push_back(obj);
        ChildrenChanged(parent, parent->_children.size() - 1);
        obj->_activeInHierarchy = parent->_activeInHierarchy;
    } else {
        SceneData& scene = SceneManager::ActiveSceneData();
        obj->_scene = &scene;
        scene.roots.push_back(obj);
        obj->_activeInHierarchy = true;
    }
    // An object created under one still being constructed joins that construction, even when no
    // build is running.
    if (EngineCore::Building() || (obj->_parent && obj->_parent->_constructing)) {
        obj->_constructing = true;
        EngineCore::NoteCreated(obj);
    }
    return obj;
}

// Deletes the subtree but does not take this object out of its parent's or scene's list.
Object::~Object() {
    for (Object* ch : _children) delete ch;
    _children.clear();
}

void Object::Destroy(Object* obj) {
    if (obj && obj->IsAlive()) EngineCore::QueueDestroy(obj);
}
void Object::Destroy(Component* c) {
    if (c && c->IsAlive()) EngineCore::QueueDestroy(c);
}
void Object::DestroyImmediate(Object* obj) {
    if (obj && obj->IsAlive()) EngineCore::DestroyNow(obj);
}
void Object::DestroyImmediate(Component* c) {
    if (c && c->IsAlive()) EngineCore::DestroyNow(c);
}

void Object::Attach(std::unique_ptr<Component> c) { EngineCore::Attach(this, std::move(c)); }

Object* Object::Root() {
    Object* o = this;
    while (o->_parent) o = o->_parent;
    return o;
}

SceneData* Object::Scene() const {
    const Object* o = this;
    while (o->_parent) o = o->_parent;
    return o->_scene;
}

bool Object::IsPersistent() const { return Scene() == &SceneManager::PersistentScene(); }

std::vector<Object*>::iterator Object::FindInList(std::vector<Object*>& list) const {
    const auto it = std::find(list.rbegin(), list.rend(), this);
    // base() of a reverse iterator points one past the element found, hence the step back.
    return it == list.rend() ? list.end() : std::prev(it.base());
}

// Keeps one window of changes. If version 4 was read and then indices 3 and 1 change, the window
// starts at 4 with lowest index 1 and the version is 6.
void Object::ChildrenChanged(Object* parent, size_t index) {
    if (!parent) return;
    if (parent->_changesRead == parent->_childrenVersion) {
        // Read up to now: a new window of changes starts here.
        parent->_changesFrom = parent->_childrenVersion;
        parent->_changedFrom = index;
    } else {
        parent->_changedFrom = std::min(parent->_changedFrom, index);
    }
    ++parent->_childrenVersion;
}

size_t Object::ChildrenChangedSince(uint64_t seen) const {
    if (seen == _childrenVersion) {
        _changesRead = seen;
        return SIZE_MAX;
    }
    // Inside the window the lowest index covers the reader, perhaps generously. A version from
    // before the window, or one this object has not reached, gets 0, meaning everything.
    const size_t from = seen >= _changesFrom && seen < _childrenVersion ? _changedFrom : 0;
    _changesRead = _childrenVersion;
    return from;
}

void Object::TouchChildren(const Object* child) {
    const auto it = child ? child->FindInList(_children) : _children.begin();
    // A null child, or one not in the list, counts as a change from index 0.
    ChildrenChanged(this, it == _children.end() ? 0 : static_cast<size_t>(it - _children.begin()));
}

void Object::ChangedInParent() {
    if (_parent) _parent->TouchChildren(this);
}

void Object::Detach() {
    auto& list = _parent ? _parent->_children : (_scene ? _scene->roots : _children);
    // Its own child list here only means that the object is in no list, so there is nothing to
    // leave.
    if (&list == &_children) return;
    auto it = FindInList(list);
    // Taken before the erase, which invalidates the iterator.
    const size_t index = static_cast<size_t>(it - list.begin());
    if (it != list.end()) list.erase(it);
    ChildrenChanged(_parent, index);
    _parent = nullptr;
    _scene = nullptr;
}

void Object::SetParent(Object* parent, int index) {
    // Refuses to put an object under itself or a descendant, which would close a loop that the
    // walks up the parents could not leave.
    if (parent == this || (parent && parent->IsChildOf(this))) return;
    const Object* before = _parent;
    // Read before Detach clears the links, so an object that becomes a root stays in the scene it
    // was in.
    SceneData* scene = Scene();
    if (parent != _parent) {
        Detach();
        if (parent) {
            _parent = parent;
        } else {
            _scene = scene ? scene : &SceneManager::ActiveSceneData();
        }
        auto& list = SiblingsOf(_parent, _scene, _parent ? _parent->_children : _children);
        list.push_back(this);
    }
    // Runs for an unchanged parent too, so the default index moves the object to the end of its
    // list.
    SetSiblingIndex(index);
    if (_parent != before) {
        // By index, because a callback that adds a component may reallocate the list.
        for (size_t i = 0; i < _components.size(); ++i)
            if (_components[i]->IsAlive()) _components[i]->OnParentChanged();
    }
    // The object's own flag stays as it was; only the effective state is brought in line with the
    // new parent.
    const bool parentActive = !_parent || _parent->_activeInHierarchy;
    if (parentActive && _activeSelf) {
        if (!_activeInHierarchy) EngineCore::Activate(this);
    } else if (_activeInHierarchy) {
        EngineCore::Deactivate(this);
    }
}

int Object::SiblingIndex() const {
    auto& list = _parent ? _parent->_children : (_scene ? _scene->roots : const_cast<Object*>(this)->_children);
    auto it = FindInList(list);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

// The index counts positions after the object is taken out: in A, B, C, D, moving B to 2 gives A,
// C, B, D, with changes from index 1. A negative or too large index means last.
void Object::SetSiblingIndex(int index) {
    auto& list = _parent ? _parent->_children : (_scene ? _scene->roots : _children);
    auto it = FindInList(list);
    if (it == list.end()) return;
    const size_t was = static_cast<size_t>(it - list.begin());
    list.erase(it);
    size_t now = list.size();
    if (index < 0 || index >= static_cast<int>(list.size())) {
        list.push_back(this);
    } else {
        now = static_cast<size_t>(index);
        list.insert(list.begin() + index, this);
    }
    ChildrenChanged(_parent, std::min(was, now));
}

// An object counts as a child of itself; a null ancestor gives false.
bool Object::IsChildOf(const Object* ancestor) const {
    for (const Object* o = this; o; o = o->_parent)
        if (o == ancestor) return true;
    return false;
}

// Takes the first living child with a matching name at each step and does not go back to try a
// namesake. Inactive objects are found, and an empty path gives this object.
Object* Object::Find(std::string_view path) const {
    const Object* cur = this;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        const Object* next = nullptr;
        for (Object* ch : cur->_children)
            if (ch->IsAlive() && ch->_name == part) { next = ch; break; }
        if (!next) return nullptr;
        cur = next;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return const_cast<Object*>(cur);
}

std::string Object::Path() const {
    std::string out = _name;
    for (const Object* o = _parent; o; o = o->_parent) out = o->_name + "/" + out;
    return out;
}

void Object::SetActive(bool value) {
    if (_activeSelf == value) return;
    _activeSelf = value;
    // Reported even when an inactive parent means that nothing is activated, since the flag itself
    // has changed.
    ChangedInParent();
    if (!IsAlive()) return;
    const bool parentActive = !_parent || _parent->_activeInHierarchy;
    if (value && parentActive) EngineCore::Activate(this);
    else if (!value && _activeInHierarchy) EngineCore::Deactivate(this);
}

// The whole tree moves, not just this object, because a child cannot be in another scene than its
// root.
void Object::DontDestroyOnLoad() {
    Object* root = Root();
    SceneData& persistent = SceneManager::PersistentScene();
    if (root->_scene == &persistent) return;
    root->Detach();
    root->_scene = &persistent;
    persistent.roots.push_back(root);
}

Vec3 Object::Position() const { return _parent ? _parent->TransformPoint(localPosition) : localPosition; }

Quat Object::Rotation() const { return _parent ? _parent->Rotation() * localRotation : localRotation; }

// Multiplies the scales axis by axis and ignores rotations, so it is approximate when a rotated
// child has an unevenly scaled parent.
Vec3 Object::LossyScale() const {
    Vec3 s = localScale;
    for (const Object* o = _parent; o; o = o->_parent) s = {s.x * o->localScale.x, s.y * o->localScale.y, s.z * o->localScale.z};
    return s;
}

void Object::SetPosition(Vec3 world) { localPosition = _parent ? _parent->InverseTransformPoint(world) : world; }

void Object::SetRotation(Quat world) { localRotation = _parent ? _parent->Rotation().Inverse() * world : world; }

// Scale, then rotate, then move, then the same through the parents: at position (1, 0, 0) with
// scale 2 and no rotation or parent, (1, 0, 0) becomes (3, 0, 0).
Vec3 Object::TransformPoint(Vec3 local) const {
    Vec3 scaled{local.x * localScale.x, local.y * localScale.y, local.z * localScale.z};
    Vec3 p = localRotation * scaled + localPosition;
    return _parent ? _parent->TransformPoint(p) : p;
}

// Undoes TransformPoint in reverse, outermost parent first. An axis scaled to 0 cannot be
// recovered and gives 0.
Vec3 Object::InverseTransformPoint(Vec3 world) const {
    Vec3 p = _parent ? _parent->InverseTransformPoint(world) : world;
    Vec3 r = localRotation.Inverse() * (p - localPosition);
    auto div = [](float a, float b) { return b == 0 ? 0.f : a / b; };
    return {div(r.x, localScale.x), div(r.y, localScale.y), div(r.z, localScale.z)};
}

void Object::LookAt(Vec3 worldTarget, Vec3 up) {
    Vec3 dir = worldTarget - Position();
    // A target at the object's own position gives no direction, so the rotation is kept.
    if (dir.Length() < 1e-6f) return;
    SetRotation(Quat::LookRotation(dir, up));
}

}  // namespace lv
