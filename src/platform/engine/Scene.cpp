/*
 * Keeps the registered scenes and swaps the active one by destroying its roots, installing an
 * empty SceneData and running the target's builder into it. A deferred request is checked, stored
 * in `pending` and later taken by ProcessPendingLoad, which hands it to LoadSceneNow; both ways
 * end in Load. The registered lists, the request and the active and persistent scenes share one
 * static state, and roots in the persistent scene are left alone by a load.
 */
#include "platform/engine/Scene.h"

#include <map>
#include <memory>
#include <optional>
#include <variant>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Template.h"

namespace lv {

Event<SceneInfo, SceneInfo> SceneManager::activeSceneChanged;
Event<SceneInfo> SceneManager::sceneLoaded;

namespace {
struct Entry {
    std::string name;
    SceneManager::Builder build;
    int buildIndex;
};
struct SceneState {
    std::vector<Entry> build;
    std::vector<Entry> named;
    // Starts as an empty scene rather than null, so it can be dereferenced before the first load.
    std::unique_ptr<SceneData> active = std::make_unique<SceneData>();
    SceneData persistent{"DontDestroyOnLoad", -1, 0, {}};
    std::optional<std::variant<int, std::string>> pending;
    uint64_t serial = 0;
};
SceneState& St() {
    static SceneState s;
    return s;
}

// The build list is searched first, so it wins when a name is in both lists; among equal names the
// earliest registered wins. The pointer goes into a vector and can dangle after the next
// registration.
const Entry* Lookup(std::string_view name) {
    for (auto& e : St().build)
        if (e.name == name) return &e;
    for (auto& e : St().named)
        if (e.name == name) return &e;
    return nullptr;
}

SceneInfo InfoOf(const SceneData& d) { return {d.name, d.buildIndex, d.serial}; }

void Load(const Entry& entry) {
    auto& s = St();
    // Copied now because the old SceneData is gone by the time the event needs it.
    const SceneInfo old = InfoOf(*s.active);
    // Everything not persistent goes, with its destroy handlers, before the new scene exists.
    while (!s.active->roots.empty()) {
        // The list is read afresh each round, since destroy handlers may change it. The loop ends
        // only once every root has left the list.
        Object* r = s.active->roots.back();
        if (r->IsAlive()) EngineCore::DestroyNow(r);
        else s.active->roots.pop_back();
    }
    // Runs before the swap, so handlers asking for the active scene still get the old one.
    EngineCore::FlushDestroys();
    auto next = std::make_unique<SceneData>();
    next->name = entry.name;
    next->buildIndex = entry.buildIndex;
    // Loading the same scene twice from a fresh state gives serials 1 and 2, so the two SceneInfo
    // values differ although name and index match.
    next->serial = ++s.serial;
    // Installed before the builder runs, so the roots it creates land in the new scene.
    s.active = std::move(next);
    {
        // Closes before the events below fire, so listeners find objects whose Awake and OnEnable
        // have run, unless an outer scope is still open.
        BuildScope scope;
        if (entry.build) entry.build();
    }
    const SceneInfo now = InfoOf(*s.active);
    SceneManager::activeSceneChanged.Invoke(old, now);
    SceneManager::sceneLoaded.Invoke(now);
}
}  // namespace

int SceneManager::AddBuildScene(std::string name, Builder build) {
    auto& s = St();
    const int index = static_cast<int>(s.build.size());
    s.build.push_back({std::move(name), std::move(build), index});
    return index;
}

void SceneManager::AddNamedScene(std::string name, Builder build) {
    St().named.push_back({std::move(name), std::move(build), -1});
}

int SceneManager::SceneCountInBuild() { return static_cast<int>(St().build.size()); }
bool SceneManager::HasScene(std::string_view name) { return Lookup(name) != nullptr; }
std::string SceneManager::BuildSceneName(int index) {
    auto& b = St().build;
    return index >= 0 && index < static_cast<int>(b.size()) ? b[static_cast<size_t>(index)].name : std::string();
}

void SceneManager::LoadScene(int buildIndex) {
    // A rejected index leaves an earlier pending request in place.
    if (buildIndex < 0 || buildIndex >= SceneCountInBuild()) {
        Log::Error("scene {} is not in the build list", buildIndex);
        return;
    }
    St().pending = buildIndex;
}

void SceneManager::LoadScene(std::string_view name) {
    if (!Lookup(name)) {
        Log::Error("scene '{}' does not exist", name);
        return;
    }
    // Stored as an owned string, because the caller's view may be gone when the load happens.
    St().pending = std::string(name);
}

void SceneManager::LoadSceneNow(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= SceneCountInBuild()) {
        Log::Error("scene {} is not in the build list", buildIndex);
        return;
    }
    // Cleared before loading, not after: an older request must not replace this scene, while one
    // made by the builder or a hook has to survive.
    St().pending.reset();
    Load(St().build[static_cast<size_t>(buildIndex)]);
}

void SceneManager::LoadSceneNow(std::string_view name) {
    const Entry* e = Lookup(name);
    if (!e) {
        Log::Error("scene '{}' does not exist", name);
        return;
    }
    St().pending.reset();
    // Registering may reallocate the list and leave `e` dangling while its builder still runs.
    Entry copy = *e;  // the builder may register scenes
    Load(copy);
}

bool SceneManager::IsLoadPending() { return St().pending.has_value(); }

SceneInfo SceneManager::GetActiveScene() { return InfoOf(*St().active); }
SceneData& SceneManager::ActiveSceneData() { return *St().active; }
SceneData& SceneManager::PersistentScene() { return St().persistent; }

Object* SceneManager::FindObject(std::string_view path) {
    const size_t slash = path.find('/');
    const std::string_view head = path.substr(0, slash);
    // Without the npos check, `slash + 1` would wrap to 0 and `rest` would be the whole path.
    // "A/B/C" splits into "A" and "B/C"; "A/" leaves `rest` empty and finds the root itself. If a
    // root matches but lacks the rest, later roots of that name are tried.
    const std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    for (SceneData* scene : {St().active.get(), &St().persistent})
        for (Object* r : scene->roots)
            if (r->IsAlive() && r->Name() == head)
                if (Object* o = rest.empty() ? r : r->Find(rest)) return o;
    return nullptr;
}

void SceneManager::ProcessPendingLoad() {
    auto& s = St();
    if (!s.pending) return;
    auto target = std::move(*s.pending);
    // Moving the value out leaves the optional engaged, so it has to be reset explicitly.
    s.pending.reset();
    if (auto* index = std::get_if<int>(&target)) LoadSceneNow(*index);
    else LoadSceneNow(std::get<std::string>(target));
}

// Roots are raw pointers, so clearing the lists runs no destroy handlers. Event subscribers are
// dropped too and must subscribe again.
void SceneManager::Reset() {
    auto& s = St();
    s.build.clear();
    s.named.clear();
    s.pending.reset();
    s.active = std::make_unique<SceneData>();
    s.persistent.roots.clear();
    s.serial = 0;
    activeSceneChanged.Clear();
    sceneLoaded.Clear();
}

}  // namespace lv
