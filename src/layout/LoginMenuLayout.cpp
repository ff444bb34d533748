/*
 * Builds the sign-in panel and returns its LoginMenu. The panel's column stacks the brand, title,
 * status line and a nested form column, and each widget the menu works with is stored in one of
 * its fields as soon as it is made. Children appear in creation order, so moving a call moves the
 * widget on screen. The offline badge alone is placed by hand, outside the column.
 */
#include "layout/LoginMenuLayout.h"

#include "layout/BrandHeader.h"
#include "layout/Widgets.h"
#include "platform/engine/Object.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/HorizontalOrVerticalLayoutGroup.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "shell/BrandManager.h"
#include "shell/OfflineModeIndicator.h"
#include "startup/LoginMenu.h"

namespace lv {

using namespace widgets;

LoginMenu* BuildLoginMenu(Object* parent) {
    const Sizes& m = Metrics();
    Object* root = Panel(parent, "LoginMenu");
    // Headset: the whole world-space panel; phone: a card in the middle of the screen.
    if (BrandManager::IsVR()) Place(root);
    else Place(root, {0.5f, 0.5f}, {0.5f, 0.5f}, Centred({952, 1280}, {0, 0}));
    auto* menu = root->AddComponent<LoginMenu>();
    menu->_canvasGroup = root->AddComponent<CanvasGroup>();

    // Everything in one column from the top; the offline indicator at the bottom.
    auto* column = Arrange(root, true, m.gap);
    column->SetChildAlignment(TextAnchor::UpperCenter);
    const float pad = m.pad * 1.5f;
    column->SetPadding({pad, pad, pad, pad});
    Object* content = root;
    // The brand's logo and name head the card, as a product shows its own.
    const float logo = m.control * 1.1f;
    Object* brand = BuildBrandHeader(content, logo, Style::Display, true);
    Prefer(brand, -1, logo);
    menu->_subtitleText = Label(content, "Title", LoginMenu::TitleText, Style::Title);
    Prefer(menu->_subtitleText->GetObject(), -1, FontSize(Style::Title) * 1.4f);
    menu->_feedbackText = Label(content, "Feedback", LoginMenu::EnterDetailsText, Style::Caption, TextAnchor::MiddleCenter,
                                ColorType::light, true);
    Prefer(menu->_feedbackText->GetObject(), -1, FontSize(Style::Caption) * 2.6f);  // two lines

    auto* formColumn = Column(content, "Form", m.gap);
    Object* form = formColumn->GetObject();
    // The form's height is summed by hand from four rows and the three gaps between them: with a
    // control of 100 and a gap of 20, 460. Adding or removing a row means changing both counts.
    Prefer(form, -1, 4 * m.control + 3 * m.gap);
    // A group separate from the panel's own, so the form can be faded or blocked while the title
    // and status line stay as they are.
    menu->_contentForm = form->AddComponent<CanvasGroup>();
    menu->_emailField = TextField(form, "EmailField", "E-mail", InputField::ContentType::EmailAddress, Icon::Mail);
    Prefer(menu->_emailField->GetObject(), -1, m.control);
    menu->_passwordField = TextField(form, "PasswordField", "Password", InputField::ContentType::Password, Icon::Lock);
    Prefer(menu->_passwordField->GetObject(), -1, m.control);
    menu->_rememberMe = Switch(form, "RememberMe", "Remember me");
    Prefer(menu->_rememberMe->GetObject(), -1, m.control);
    menu->_loginButton = MakeButton(form, "LoginButton", LoginMenu::LoginCaption, Icon::Login);
    Prefer(menu->_loginButton->GetObject(), -1, m.control);

    Text* offline = OfflineBadge(root);
    // Taken out of the panel's column, which would otherwise stack the badge under the form and
    // override the placement below.
    Unarranged(offline->GetObject());
    Place(offline, {0, 0}, {1, 0}, {0, m.pad * 0.75f, 0, m.pad * 0.75f + FontSize(Style::Caption) * 1.4f});
    root->AddComponent<OfflineModeIndicator>()->_text = offline;
    return menu;
}

}  // namespace lv
