#pragma once
// Scenes: the build list (by position) and scenes loaded by name. Loading replaces every
// object that is not persistent, after the current frame.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Event.h"
#include "platform/engine/Generator.h"
#include "platform/engine/Object.h"

namespace lv {

struct SceneData {
    std::string name;
    int buildIndex = -1;  // −1 for scenes outside the build list and the persistent scene
    uint64_t serial = 0;  // distinguishes two loads of the same scene
    std::vector<Object*> roots;
};

// What notifications carry: a description of a scene, valid after the scene is gone.
struct SceneInfo {
    std::string name;
    int buildIndex = -1;
    uint64_t serial = 0;
    bool operator==(const SceneInfo&) const = default;
};

class SceneManager {
public:
    using Builder = std::function<void()>;

    // Appends a scene to the build list; its position is its build index.
    static int AddBuildScene(std::string name, Builder build);
    // A scene loaded by name only.
    static void AddNamedScene(std::string name, Builder build);
    static int SceneCountInBuild();
    static bool HasScene(std::string_view name);
    static std::string BuildSceneName(int index);

    // Takes effect after the current frame; a later call in the same frame wins.
    static void LoadScene(int buildIndex);
    static void LoadScene(std::string_view name);
    // Loads at once (start-up and tests, outside a frame).
    static void LoadSceneNow(int buildIndex);
    static void LoadSceneNow(std::string_view name);
    static bool IsLoadPending();

    static SceneInfo GetActiveScene();
    static SceneData& ActiveSceneData();
    static SceneData& PersistentScene();

    static Event<SceneInfo, SceneInfo> activeSceneChanged;  // (old, new)
    static Event<SceneInfo> sceneLoaded;

    // An object by path "Root/Child/…" among the active scene's roots, then the persistent ones.
    static Object* FindObject(std::string_view path);

    // Called by the frame loop after the deferred destroys.
    static void ProcessPendingLoad();
    // Forgets every scene and object (tests).
    static void Reset();
};

// Every component of type T in a scene (default: the active one): root objects in the
// scene's order, each root depth-first, inactive objects included. Evaluated lazily.
template <class T> Generator<T*> FindAllComponents(SceneData* scene = nullptr) {
    if (!scene) scene = &SceneManager::ActiveSceneData();
    std::vector<Object*> stack;
    for (size_t r = 0; r < scene->roots.size(); ++r) {
        stack.push_back(scene->roots[r]);
        while (!stack.empty()) {
            Object* o = stack.back();
            stack.pop_back();
            if (!o->IsAlive()) continue;
            for (auto& c : o->Components())
                if (c->IsAlive())
                    if (auto* t = dynamic_cast<T*>(c.get())) co_yield t;
            const auto& ch = o->Children();
            for (size_t i = ch.size(); i-- > 0;) stack.push_back(ch[i]);
        }
    }
}

}  // namespace lv
