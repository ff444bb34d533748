/*
 * Registers the builder for the kMainPopUp template. The builder adds a MainPopUp to the root it
 * is given, lays out a dialog under it and stores the text and buttons in that component.
 */
#include "layout/BrandHeader.h"
#include "layout/PopUpTemplates.h"
#include "layout/Widgets.h"
#include "platform/engine/Template.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "shell/MainPopUp.h"

namespace lv {

namespace {
using namespace widgets;

// The brand's logo and name head the menu; who is signed in below; resume (the main
// action), log out or in, and quit.
void BuildMainPopUp(Object& root) {
    auto* popUp = root.AddComponent<MainPopUp>();
    Object* panel = Dialog(root, DialogSize(true));
    const float pad = Metrics().pad, header = Metrics().control * 1.2f;
    Object* brand = BuildBrandHeader(panel, header, Style::Title);
    // Offsets count down from the dialog's top edge: with a pad of 40 and a header of 120, the
    // brand spans 40 to 160 below it.
    Place(brand, {0, 1}, {1, 1}, {pad, -pad - header, -pad, -pad});
    Place(Divider(panel, "Divider"), {0, 1}, {1, 1}, {pad, -pad - header - Space(2) - 2, -pad, -pad - header - Space(2)});
    popUp->description = Label(panel, "Description", "", Style::Body);
    // Fills what the header and the button row leave, keeping 2 * pad plus one control height free
    // at the bottom.
    Place(popUp->description, {0, 0}, {1, 1}, {pad, 2 * pad + Metrics().control, -pad, -pad - header - Space(3)});
    Object* buttons = DialogButtons(panel);
    popUp->resumeButton = MakeButton(buttons, "ResumeButton", "Resume", Icon::Play);
    // Starts without a caption; logOutText below gives the pop-up the Text to fill in.
    popUp->logOutButton = MakeButton(buttons, "LogOutButton", "", Icon::Account, Kind::Outlined);
    popUp->quitButton = MakeButton(buttons, "QuitButton", "Quit", Icon::Power, Kind::Outlined);
    popUp->logOutText = CaptionOf(popUp->logOutButton.Get());
}
}  // namespace

void RegisterMainPopUpTemplate() { Template::Register(kMainPopUp, BuildMainPopUp); }

}  // namespace lv
