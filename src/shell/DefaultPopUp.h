#pragma once
// The ready-made message: a description and one or two buttons. Either button closes the
// pop-up before its callback runs, so a callback may open a new pop-up at once.
#include <functional>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "shell/IPopUp.h"

namespace lv {

class Button;
class Text;

class DefaultPopUp : public Component, public IPopUp {
public:
    using Action = std::function<void()>;

    Handle<Text> Description;
    Handle<Button> ConfirmButton;
    Handle<Text> ConfirmText;
    Handle<Button> CancelButton;
    Handle<Text> CancelText;

    void SetUpPopUp(Action close) override;
    void SetUpAlert(const std::string& description, Action onConfirm, const std::string& confirmText);
    void SetUpConfirm(const std::string& description, Action onConfirm, Action onCancel,
                      const std::string& confirmText, const std::string& cancelText);

private:
    // Replaces the button's click handlers by: close, then `then` when given.
    void Wire(Button* button, Action then);
    Action _close;
};

}  // namespace lv
