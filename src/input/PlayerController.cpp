/*
 * Activates one camera rig for the kind of device and points the canvases at its camera. Apply
 * does all the work and can be repeated: Start runs it once, and each active-scene change runs it
 * again so that the new scene's canvases are covered. The subscription lasts from Awake to
 * OnDestroy.
 */
#include "input/PlayerController.h"

#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/xr/UiRaycasters.h"
#include "platform/xr/XrDevice.h"
#include "platform/xr/XrSettings.h"
#include "shell/BrandManager.h"

namespace lv {

namespace {
// Reuses an existing component, so repeated Apply calls do not stack up raycasters on a canvas.
template <class R> R* Ensure(Object* o) {
    if (R* r = o->GetComponent<R>()) return r;
    return o->AddComponent<R>();
}

void SetUpCanvas(Canvas* canvas, const PlayerController::Configuration& c) {
    Object* o = canvas->GetObject();
    auto* screen = Ensure<GraphicRaycaster>(o);
    auto* xr = Ensure<XrRaycaster>(o);
    screen->eventCamera = c.Camera;
    xr->eventCamera = c.Camera;
    // Both raycasters stay on the canvas and exactly one is enabled, chosen by the configuration's
    // IsVR.
    screen->SetEnabled(!c.IsVR);
    xr->SetEnabled(c.IsVR);
}
}  // namespace

PlayerController::Kind PlayerController::ChooseKind() {
    if (XrDevice::IsDevelopment()) return Editor;
    return BrandManager::IsVR() ? Headset : Phone;
}

void PlayerController::Awake() {
    XrSettings::SetEyeTextureResolutionScale(2);
    SceneManager::activeSceneChanged.Add(this, &PlayerController::OnActiveSceneChanged);
}

void PlayerController::OnDestroy() {
    SceneManager::activeSceneChanged.Remove(this, &PlayerController::OnActiveSceneChanged);
}

void PlayerController::Start() { Apply(); }

void PlayerController::OnActiveSceneChanged(SceneInfo, SceneInfo) { Apply(); }

int PlayerController::Apply() {
    const int chosen = ChooseKind();
    // The kind doubles as the index: with two configurations, Phone (2) is out of range and
    // nothing is changed.
    if (chosen >= static_cast<int>(configurations.size())) return -1;
    for (size_t i = 0; i < configurations.size(); ++i)
        if (Object* o = configurations[i].MainObject.Get()) o->SetActive(static_cast<int>(i) == chosen);
    const Configuration& c = configurations[static_cast<size_t>(chosen)];
    // Collect first: adding raycasters must not disturb the walk.
    std::vector<Canvas*> canvases;
    for (SceneData* scene : {&SceneManager::ActiveSceneData(), &SceneManager::PersistentScene()})
        for (Canvas* canvas : FindAllComponents<Canvas>(scene)) canvases.push_back(canvas);
    for (Canvas* canvas : canvases) SetUpCanvas(canvas, c);
    // Clicks aimed at world-space panels come from this rig's eye.
    if (c.Camera) {
        // The callback keeps a handle and looks the camera up on each call; once the camera is
        // gone it answers a default Vec3.
        EventSystem::SetViewer([cam = c.Camera] {
            const Camera* live = cam.Get();
            return live ? live->GetObject()->Position() : Vec3{};
        });
    }
    return chosen;
}

}  // namespace lv
