#include "shell/PopUpController.h"

#include "platform/engine/Log.h"
#include "platform/engine/Singleton.h"
#include "platform/render/Camera.h"
#include "shell/BrandManager.h"
#include "shell/ChildList.h"
#include "shell/Common.h"
#include "shell/DefaultPopUp.h"

namespace lv {

namespace {

// Keeps the headset's pop-up layer in front of the viewer: each frame, after the updates, the
// layer faces away from the camera, and when it is farther than the threshold from the point
// `distance` ahead of the view, a 3-second eased movement toward that point starts (one per
// frame while it stays beyond; they run together).
class ViewFollow : public Component {
public:
    float distance = 2;
    float sqrThreshold = 1;

protected:
    void LateUpdate() override {
        const Camera* camera = Camera::Main();
        if (!camera) return;
        Object* self = GetObject();
        const Vec3 eye = camera->GetObject()->Position();
        const Vec3 position = self->Position();
        // Face straight away from the viewer: world canvases are read looking along +z.
        if (position != eye) self->LookAt(position + (position - eye));
        const Vec3 target = eye + camera->GetObject()->Forward() * distance;
        const Vec3 d = position - target;
        if (Vec3::Dot(d, d) <= sqrThreshold) return;
        StartRoutine(Common::Lerp(3.f, [h = Handle<Object>(self), target](float t) {
            if (Object* o = h.Get()) o->SetPosition(Vec3::Lerp(o->Position(), target, t));
        }));
    }
};

}  // namespace

void PopUpController::Awake() {
    if (!Singleton(this, Instance)) return;
    canvasContent = BrandManager::IsVR() ? vrCanvas : mobileCanvas;
    if (!BrandManager::IsVR()) return;
    if (Object* layer = canvasContent.Canvas.Get()) {
        auto* follow = layer->AddComponent<ViewFollow>();
        follow->distance = distance;
        follow->sqrThreshold = threshold * threshold;
    }
}

void PopUpController::OnDestroy() {
    // The layer goes with the service: nothing is shown any more.
    if (Instance == this) _isActive = false;
    SingletonDestroy(this, Instance);
}

Object* PopUpController::Current() const {
    Object* layer = canvasContent.Canvas.Get();
    if (!layer) return nullptr;
    for (Object* child : layer->Children())
        if (!child->IsDestroyPending()) return child;
    return nullptr;
}

Object* PopUpController::Replace(const Template& popUp) {
    Object* layer = canvasContent.Canvas.Get();
    if (!layer) {
        Log::Error("pop-up '{}' not shown: the pop-up layer is missing", popUp.Name());
        return nullptr;
    }
    if (!popUp) {
        Log::Error("pop-up not shown: no template");
        return nullptr;
    }
    DestroyAllChildren(layer);
    return popUp.Instantiate(layer);
}

void PopUpController::Opened(IPopUp* shown, Object* root) {
    if (!shown) {
        Log::Error("template '{}' is not the pop-up it was shown as", root->Name());
        Hide();
        return;
    }
    shown->SetUpPopUp([self = Handle<PopUpController>(this)] {
        if (PopUpController* c = self.Get()) c->Hide();
    });
    SetPanelState(true);
}

DefaultPopUp* PopUpController::Alert(const std::string& description, Action onConfirm, const std::string& confirmText) {
    auto* popUp = Display<DefaultPopUp>(canvasContent.DefaultPopUpPrefab);
    if (popUp) popUp->SetUpAlert(description, std::move(onConfirm), confirmText);
    return popUp;
}

DefaultPopUp* PopUpController::Confirm(const std::string& description, Action onConfirm, Action onCancel,
                                       const std::string& confirmText, const std::string& cancelText) {
    auto* popUp = Display<DefaultPopUp>(canvasContent.DefaultPopUpPrefab);
    if (popUp) popUp->SetUpConfirm(description, std::move(onConfirm), std::move(onCancel), confirmText, cancelText);
    return popUp;
}

void PopUpController::Hide() {
    if (Object* layer = canvasContent.Canvas.Get()) DestroyAllChildren(layer);
    SetPanelState(false);
}

void PopUpController::SetPanelState(bool value) {
    if (Object* layer = canvasContent.Canvas.Get()) layer->SetActive(value);
    OnPanelSet.Invoke(value);
    _isActive = value;
}

}  // namespace lv
