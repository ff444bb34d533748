/*
 * Fills in a message pop-up and routes its button clicks. SetUpPopUp stores the close action,
 * which the click handlers read at click time, and SetUpConfirm builds on SetUpAlert, adding the
 * second button. Setting up the same pop-up again replaces its click handlers instead of stacking
 * them.
 */
#include "shell/DefaultPopUp.h"

#include "platform/engine/Object.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace lv {

void DefaultPopUp::SetUpPopUp(Action close) { _close = std::move(close); }

void DefaultPopUp::Wire(Button* button, Action then) {
    if (!button) return;
    button->onClick.RemoveAllListeners();
    // The handle tells the click whether the pop-up still exists; `then` runs even when it is gone
    // or has no close action.
    button->onClick.AddListener([self = Handle<DefaultPopUp>(this), then = std::move(then)] {
        if (DefaultPopUp* p = self.Get(); p && p->_close) {
            const Action close = p->_close;  // closing destroys the pop-up; keep our own copy
            close();
        }
        if (then) then();
    });
}

void DefaultPopUp::SetUpAlert(const std::string& description, Action onConfirm, const std::string& confirmText) {
    if (Text* t = Description.Get()) t->SetText(description);
    if (Button* b = ConfirmButton.Get()) b->GetObject()->SetActive(true);
    if (Text* t = ConfirmText.Get()) t->SetText(confirmText);
    if (Button* b = CancelButton.Get()) b->GetObject()->SetActive(false);
    Wire(ConfirmButton.Get(), std::move(onConfirm));
}

void DefaultPopUp::SetUpConfirm(const std::string& description, Action onConfirm, Action onCancel,
                                const std::string& confirmText, const std::string& cancelText) {
    SetUpAlert(description, std::move(onConfirm), confirmText);
    if (Text* t = CancelText.Get()) t->SetText(cancelText);
    // SetUpAlert has just hidden this button, so it must be switched on after that call.
    if (Button* b = CancelButton.Get()) b->GetObject()->SetActive(true);
    Wire(CancelButton.Get(), std::move(onCancel));
}

}  // namespace lv
