/*
 * Turns escape events into a single reaction: Back is subscribed only while the component is
 * enabled, and it stops at the first taker it finds.
 */
#include "input/BackController.h"

#include "input/InputController.h"
#include "platform/engine/Singleton.h"
#include "shell/MainPopUp.h"
#include "shell/PopUpController.h"

namespace lv {

void BackController::Awake() { Singleton(this, Instance); }
void BackController::OnDestroy() { SingletonDestroy(this, Instance); }
void BackController::OnEnable() { InputController::OnEscape.Add(this, &BackController::Back); }
void BackController::OnDisable() { InputController::OnEscape.Remove(this, &BackController::Back); }

void BackController::Back() {
    PopUpController* popUps = PopUpController::Instance.Get();
    if (PopUpController::IsActive()) {
        if (popUps) popUps->Hide();
        return;
    }
    // An unset OnBack is tested before the call, because calling an empty std::function throws;
    // false passes the press on.
    if (OnBack && OnBack()) return;
    if (popUps) popUps->Display<MainPopUp>(mainPopUp);
}

}  // namespace lv
