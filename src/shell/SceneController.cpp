/*
 * Loads the scene whose path sits at the given Scenes value in the layout's list, and logs an
 * error when the list is too short. While this is the live instance, Auth::LoadStartScene leads
 * back here.
 */
#include "shell/SceneController.h"

#include "data/Auth.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Singleton.h"
#include "remote/Sync.h"
#include "shell/Delay.h"

namespace lv {

void SceneController::Awake() {
    if (!Singleton(this, Instance)) return;
    // Signing out returns to the start scene through here.
    Auth::LoadStartScene = [this] { LoadScene(Scenes::start); };
}

void SceneController::OnDestroy() {
    // Only the live instance clears the hook, so destroying a duplicate leaves the sign-out route
    // in place.
    if (Instance == this) Auth::LoadStartScene = {};
    SingletonDestroy(this, Instance);
}

void SceneController::LoadScene(Scenes scene) {
    const auto index = static_cast<size_t>(scene);
    if (index >= _scenes.size()) {
        Log::Error("scene {} has no entry in the scene list", static_cast<int>(scene));
        return;
    }
    if (scene == Scenes::main && !Sync::IsSyncUnavailable()) Delay(this, 0.5f, [this] { IdleReportWhenDeviceKnown(); });
    SceneManager::LoadScene(_scenes[index].scenePath);
}

// Re-arms itself every second, without limit, until both the sync service and the device exist.
void SceneController::IdleReportWhenDeviceKnown() {
    if (!Sync::Instance || !Sync::CurrentDevice) {
        Delay(this, 1.f, [this] { IdleReportWhenDeviceKnown(); });
        return;
    }
    Sync::Instance->PushIdle();
}

int SceneController::GetActiveScene() const { return SceneManager::GetActiveScene().buildIndex; }

}  // namespace lv
