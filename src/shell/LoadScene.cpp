/*
 * Hands over to the scene at build index 1 on Start.
 */
#include "shell/LoadScene.h"

#include "platform/engine/Scene.h"

namespace lv {

void LoadScene::Start() { SceneManager::LoadScene(1); }

}  // namespace lv
