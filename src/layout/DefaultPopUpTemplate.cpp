#include "layout/PopUpTemplates.h"
#include "layout/Widgets.h"
#include "platform/engine/Template.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "shell/DefaultPopUp.h"

namespace lv {

namespace {
using namespace widgets;

// The message over a row of two buttons: the confirmation (filled, at the right) and the
// cancel button (outlined).
void BuildDefaultPopUp(Object& root) {
    auto* popUp = root.AddComponent<DefaultPopUp>();
    Object* panel = Dialog(root, DialogSize());
    const float pad = Metrics().pad;
    popUp->Description = Label(panel, "Description", "", Style::Body);
    Place(popUp->Description, {0, 0}, {1, 1}, {pad, 2 * pad + Metrics().control, -pad, -pad});
    Object* buttons = DialogButtons(panel);
    popUp->ConfirmButton = MakeButton(buttons, "ConfirmButton", "");
    popUp->CancelButton = MakeButton(buttons, "CancelButton", "", {}, Kind::Outlined);
    popUp->ConfirmText = CaptionOf(popUp->ConfirmButton.Get());
    popUp->CancelText = CaptionOf(popUp->CancelButton.Get());
}
}  // namespace

void RegisterDefaultPopUpTemplates() {
    // One look for both layers: the widgets take the build's form factor.
    Template::Register(kDefaultPopUpVR, BuildDefaultPopUp);
    Template::Register(kDefaultPopUpMobile, BuildDefaultPopUp);
}

}  // namespace lv
