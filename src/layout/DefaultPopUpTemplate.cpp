#include "layout/PopUpParts.h"
#include "layout/PopUpTemplates.h"
#include "platform/engine/Template.h"
#include "platform/ui/Button.h"
#include "platform/ui/Ui.h"
#include "shell/DefaultPopUp.h"

namespace lv {

namespace {
using namespace UiConfiguration;
using namespace popup_parts;

void BuildDefaultPopUp(Object& root, bool vr) {
    const Metrics m = MetricsFor(vr);
    Place(&root, {0, 0}, {1, 1});
    auto* popUp = root.AddComponent<DefaultPopUp>();
    if (m.backdrop) Panel(&root, "Backdrop", ColorType::dark, 0.6f, {0, 0}, {1, 1});
    Object* panel = Panel(&root, "Panel", ColorType::dark, 0.95f, m.panelMin, m.panelMax);
    popUp->Description = Label(panel, "Description", ColorType::light, SizeType::Large, FontType::robotoRegular,
                               {0.06f, 0.4f}, {0.94f, 0.92f});
    Object* row = ButtonRow(panel, {0.04f, 0.06f}, {0.96f, 0.36f}, m.buttonSpacing);
    Text* confirm = nullptr;
    Text* cancel = nullptr;
    popUp->ConfirmButton = ThemedButton(row, "ConfirmButton", m.buttonSize, &confirm);
    popUp->CancelButton = ThemedButton(row, "CancelButton", m.buttonSize, &cancel);
    popUp->ConfirmText = confirm;
    popUp->CancelText = cancel;
}
}  // namespace

void RegisterDefaultPopUpTemplates() {
    Template::Register(kDefaultPopUpVR, [](Object& root) { BuildDefaultPopUp(root, true); });
    Template::Register(kDefaultPopUpMobile, [](Object& root) { BuildDefaultPopUp(root, false); });
}

}  // namespace lv
