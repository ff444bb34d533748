#pragma once
// Templates are named builder functions: instantiating one builds a fresh object tree.
// Lifecycle hooks of the new objects run after the builder has set them up.
#include <functional>
#include <string>
#include <string_view>

#include "platform/engine/Object.h"

namespace lv {

class Template {
public:
    using Builder = std::function<void(Object& root)>;
    Template() = default;
    Template(std::string name, Builder build) : _name(std::move(name)), _build(std::move(build)) {}

    // Builds the tree as the last child of `parent` (or a root of the active scene).
    Object* Instantiate(Object* parent = nullptr) const;
    template <class T> T* Instantiate(Object* parent = nullptr) const {
        Object* o = Instantiate(parent);
        return o ? o->GetComponent<T>() : nullptr;
    }
    const std::string& Name() const { return _name; }
    explicit operator bool() const { return static_cast<bool>(_build); }

    // The registry of named templates.
    static void Register(std::string name, Builder build);
    static Template Find(std::string_view name);

private:
    std::string _name;
    Builder _build;
};

// While one exists, new objects and components wait: their Awake and OnEnable run, top
// down, when the outermost scope ends (so builders can set fields first).
class BuildScope {
public:
    BuildScope();
    ~BuildScope();
    BuildScope(const BuildScope&) = delete;
    BuildScope& operator=(const BuildScope&) = delete;
    static bool Active();
};

}  // namespace lv
