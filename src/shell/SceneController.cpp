#include "shell/SceneController.h"

#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "remote/Sync.h"
#include "shell/Delay.h"
#include "shell/Singleton.h"

namespace lv {

void SceneController::Awake() { Singleton(this, Instance); }

void SceneController::OnDestroy() { SingletonDestroy(this, Instance); }

void SceneController::LoadScene(Scenes scene) {
    const auto index = static_cast<size_t>(scene);
    if (index >= _scenes.size()) {
        Log::Error("scene {} has no entry in the scene list", static_cast<int>(scene));
        return;
    }
    if (scene == Scenes::main && !Sync::IsSyncUnavailable()) Delay(this, 0.5f, [this] { IdleReportWhenDeviceKnown(); });
    SceneManager::LoadScene(_scenes[index].scenePath);
}

void SceneController::IdleReportWhenDeviceKnown() {
    if (!Sync::Instance || !Sync::Instance->CurrentDevice) {
        Delay(this, 1.f, [this] { IdleReportWhenDeviceKnown(); });
        return;
    }
    Sync::Instance->PushIdle();
}

int SceneController::GetActiveScene() const { return SceneManager::GetActiveScene().buildIndex; }

}  // namespace lv
