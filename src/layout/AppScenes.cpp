/*
 * Registers the builder functions of the scenes by name, the walk scenes last; the calls run in
 * build order, so inserting one earlier shifts the index of those after it.
 */
#include "layout/AppScenes.h"

#include "layout/BootScene.h"
#include "layout/InteractiveSceneLayout.h"
#include "layout/MainSceneLayout.h"
#include "layout/StartSceneLayout.h"
#include "layout/VideoSceneLayout.h"
#include "layout/WalkScenesLayout.h"
#include "platform/engine/Scene.h"

namespace lv {

void RegisterAppScenes() {
    SceneManager::AddBuildScene("boot", BuildBootScene);
    SceneManager::AddBuildScene("start", BuildStartScene);
    SceneManager::AddBuildScene("main", BuildMainScene);
    SceneManager::AddBuildScene("video", BuildVideoScene);
    SceneManager::AddBuildScene("interactive", BuildInteractiveScene);
    RegisterWalkScenes();
}

}  // namespace lv
