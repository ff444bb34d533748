/*
 * Keeps one shared list of enabled meshes in enabling order, unsorted.
 */
#include "platform/render/SceneRenderers.h"

#include <algorithm>

namespace lv {

namespace {
std::vector<SceneMesh*>& Registry() {
    static std::vector<SceneMesh*> meshes;
    return meshes;
}
}  // namespace

// This is the live list, so enabling or disabling meshes while looping can invalidate iterators.
const std::vector<SceneMesh*>& SceneMesh::Enabled() { return Registry(); }
void SceneMesh::OnEnable() { Registry().push_back(this); }
void SceneMesh::OnDisable() { std::erase(Registry(), this); }

}  // namespace lv
