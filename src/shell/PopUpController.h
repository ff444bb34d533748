#pragma once
// The pop-up service: one pop-up layer (a canvas per form factor), at most one pop-up at a
// time, the ready-made alert and confirmation, and OnPanelSet whenever the layer opens or
// closes. It sits on the app-wide object, so it survives scene switches.
//
//   PopUpController::Instance->Confirm("Leave This Experience?", leave, {}, "Yes", "No");
//   auto* p = PopUpController::Instance->Display<OfflinePopUp>(offlineTemplate);
#include <functional>
#include <string>
#include <type_traits>

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Object.h"
#include "platform/engine/ResetRegistry.h"
#include "platform/engine/Template.h"
#include "shell/IPopUp.h"

namespace lv {

class DefaultPopUp;

struct CanvasContent {
    Handle<Object> Canvas;        // the pop-up layer, parent of the shown pop-up (off in the layout)
    Template DefaultPopUpPrefab;  // the ready-made message, a DefaultPopUp
};

class PopUpController : public Component {
public:
    using Action = std::function<void()>;

    static inline Handle<PopUpController> Instance;

    CanvasContent vrCanvas;
    CanvasContent mobileCanvas;
    // The one in use, chosen when the service is created from IsVR.
    CanvasContent canvasContent;
    // Headset: the layer follows the view at this distance and re-centres once the view
    // has turned away by more than the threshold.
    float distance = 2;
    float threshold = 1;

    // Whether the pop-up layer is open.
    static bool IsActive() { return _isActive; }
    // True when the layer opens, false when it closes. Listeners run after the layer object
    // has changed state and before IsActive changes.
    static inline Event<bool> OnPanelSet;

    // Replaces whatever the layer shows by a new pop-up from `popUp` (its root carries a T),
    // hands it Hide as its close action, opens the layer and returns it so the caller can
    // fill it. Null (and nothing changes) when the template or the layer is missing.
    template <class T> T* Display(const Template& popUp) {
        static_assert(std::is_base_of_v<IPopUp, T>, "a pop-up implements IPopUp");
        Object* root = Replace(popUp);
        if (!root) return nullptr;
        T* shown = root->GetComponent<T>();
        Opened(shown, root);
        return shown;
    }
    // One button; onConfirm may be empty.
    DefaultPopUp* Alert(const std::string& description, Action onConfirm, const std::string& confirmText);
    // Two buttons; either callback may be empty.
    DefaultPopUp* Confirm(const std::string& description, Action onConfirm, Action onCancel,
                          const std::string& confirmText, const std::string& cancelText);
    // Destroys the shown pop-up and closes the layer.
    void Hide();
    void SetPanelState(bool value);

    // The pop-up shown now (null when none).
    Object* Current() const;

    // Forgets the open state and the listeners (Engine::Reset runs it).
    static void ResetForTests() {
        _isActive = false;
        OnPanelSet.Clear();
    }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    // Display's steps: clear the layer and create the pop-up; then set it up and open.
    Object* Replace(const Template& popUp);
    void Opened(IPopUp* shown, Object* root);
    static inline bool _isActive = false;
    static inline const ResetRegistry::Entry _reset{&ResetForTests};
};

}  // namespace lv
