#include "layout/BrandHeader.h"
#include "layout/PopUpParts.h"
#include "layout/PopUpTemplates.h"
#include "platform/engine/Template.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/Ui.h"
#include "shell/BrandManager.h"
#include "shell/MainPopUp.h"

namespace lv {

namespace {
using namespace UiConfiguration;
using namespace popup_parts;

void BuildMainPopUp(Object& root) {
    const Metrics m = MetricsFor(BrandManager::IsVR());
    Place(&root, {0, 0}, {1, 1});
    auto* popUp = root.AddComponent<MainPopUp>();
    if (m.backdrop) Panel(&root, "Backdrop", ColorType::dark, 0.6f, {0, 0}, {1, 1});
    Object* panel = Panel(&root, "Panel", ColorType::dark, 0.95f, m.panelMin, m.panelMax);

    // The brand's logo and name head the menu.
    BuildBrandHeader(panel, {0.04f, 0.72f}, {0.96f, 0.96f});

    popUp->description = Label(panel, "Description", ColorType::light, SizeType::Large, FontType::robotoRegular,
                               {0.06f, 0.4f}, {0.94f, 0.7f});
    Object* row = ButtonRow(panel, {0.02f, 0.06f}, {0.98f, 0.36f}, m.buttonSpacing);
    Text* resume = nullptr;
    Text* logOut = nullptr;
    Text* quit = nullptr;
    popUp->resumeButton = ThemedButton(row, "ResumeButton", m.buttonSize, &resume);
    popUp->logOutButton = ThemedButton(row, "LogOutButton", m.buttonSize, &logOut);
    popUp->quitButton = ThemedButton(row, "QuitButton", m.buttonSize, &quit);
    resume->SetText("Resume");
    quit->SetText("Quit");
    popUp->logOutText = logOut;
}
}  // namespace

void RegisterMainPopUpTemplate() { Template::Register(kMainPopUp, BuildMainPopUp); }

}  // namespace lv
