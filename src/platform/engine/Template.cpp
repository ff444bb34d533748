/*
 * Builds object trees by running a stored builder on a fresh root, and keeps such builders in a
 * registry by name.
 */
#include "platform/engine/Template.h"

#include <map>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

namespace lv {

namespace {
// The transparent comparator lets Find search with a string_view without making a string.
std::map<std::string, Template::Builder, std::less<>>& Registry() {
    static std::map<std::string, Template::Builder, std::less<>> r;
    return r;
}
}  // namespace

Object* Template::Instantiate(Object* parent) const {
    if (!_build) return nullptr;
    // Opened before the root exists, so the root's own hooks also wait for the builder.
    BuildScope scope;
    Object* root = Object::Create(_name, parent);
    _build(*root);
    return root;
}

// Registering a name again replaces its builder; templates already returned by Find keep their own
// copy.
void Template::Register(std::string name, Builder build) { Registry()[name] = std::move(build); }

Template Template::Find(std::string_view name) {
    auto& r = Registry();
    auto it = r.find(name);
    if (it == r.end()) {
        Log::Error("template '{}' does not exist", name);
        return {};
    }
    return Template(it->first, it->second);
}

BuildScope::BuildScope() { EngineCore::BeginBuild(); }
BuildScope::~BuildScope() { EngineCore::EndBuild(); }
bool BuildScope::Active() { return EngineCore::Building(); }

}  // namespace lv
