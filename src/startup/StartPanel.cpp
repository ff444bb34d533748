#include "startup/StartPanel.h"

#include "input/BackController.h"
#include "input/InputController.h"
#include "platform/engine/Object.h"
#include "platform/engine/Time.h"
#include "shell/Application.h"
#include "shell/PopUpController.h"

namespace lv {

namespace {
// Identities of the quit prompt's one-shot listener.
const char kQuitPromptTag = 0;
}  // namespace

void StartPanel::Show(Action onDone) {
    GetObject()->SetActive(true);
    _onDone = std::move(onDone);
}

void StartPanel::Done() {
    GetObject()->SetActive(false);
    if (_onDone) {
        auto onDone = _onDone;  // it may replace or destroy this panel
        onDone();
    }
}

void StartPanel::OnBack() {
    if (_onBack) {
        auto onBack = _onBack;
        onBack();
    }
}

void StartPanel::OnEnable() {
    InputController::OnEscape.Add(this, &StartPanel::Back);
    PopUpController::OnPanelSet.Add(this, &StartPanel::WatchPopUps);
    // The back service (when there is one) would open its main pop-up on a press no screen
    // claims; this panel claims them while it is shown.
    Handle<StartPanel> self(this);
    BackController::OnBack = [self] {
        StartPanel* panel = self.Get();
        if (!panel || !panel->IsActiveAndEnabled()) return false;
        panel->Back();
        return true;
    };
    _backOwner = this;
}

void StartPanel::OnDisable() {
    InputController::OnEscape.Remove(this, &StartPanel::Back);
    PopUpController::OnPanelSet.Remove(this, &StartPanel::WatchPopUps);
    if (_backOwner == this) {
        BackController::OnBack = nullptr;
        _backOwner = nullptr;
    }
}

void StartPanel::WatchPopUps(bool open) {
    if (!open) _popUpClosedFrame = Time::FrameCount();
}

void StartPanel::Back() {
    const std::uint64_t frame = Time::FrameCount();
    if (_backFrame == frame) return;  // the escape event and the back service both report it
    _backFrame = frame;
    // A press that closes a pop-up does nothing else.
    if (PopUpController::IsActive() || _popUpClosedFrame == frame) return;
    OnBack();
}

void StartPanel::AskForQuit() {
    PopUpController* popUps = PopUpController::Instance.Get();
    if (!popUps) return;
    popUps->Confirm(QuitText, [] { Application::Quit(); }, {}, QuitButtonText, CancelButtonText);
    // Added after the prompt opened, so its own opening does not count as the next change.
    InputController::OnEscape.Add(popUps, &PopUpController::Hide);
    Handle<PopUpController> service(popUps);
    // Not bound to this panel: it must clean up even when the panel is gone by then.
    const HandlerKey key = HandlerKey::Of(this, &kQuitPromptTag);
    PopUpController::OnPanelSet.Add(key, [key, service](bool) {
        if (PopUpController* p = service.Get()) InputController::OnEscape.Remove(p, &PopUpController::Hide);
        PopUpController::OnPanelSet.Remove(key);
    });
}

}  // namespace lv
