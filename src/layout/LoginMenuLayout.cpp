#include "layout/LoginMenuLayout.h"

#include "layout/PopUpParts.h"

#include "platform/engine/Object.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/Ui.h"
#include "shell/OfflineModeIndicator.h"
#include "shell/UI_Image.h"
#include "startup/LoginMenu.h"

namespace lv {

using namespace UiConfiguration;

namespace start_layout {

void Fill(Object* obj, Vec2 min, Vec2 max) { popup_parts::Place(obj, min, max); }

Object* Backdrop(Object* parent, const std::string& name, ColorType color, float alpha, Vec2 min, Vec2 max) {
    return popup_parts::Panel(parent, name, color, alpha, min, max);
}

Text* Line(Object* parent, const std::string& name, const std::string& text, ColorType color, SizeType size,
           Vec2 min, Vec2 max, bool bold) {
    Text* t = popup_parts::Label(parent, name, color, size, bold ? FontType::robotoBold : FontType::robotoRegular,
                                 min, max);
    t->SetText(text);
    return t;
}

Button* Action(Object* parent, const std::string& name, const std::string& caption, Vec2 min, Vec2 max) {
    Object* o = Ui::Create(name, parent);
    popup_parts::Place(o, min, max);
    auto* image = o->AddComponent<Image>();
    auto* themed = o->AddComponent<UI_Image>();
    themed->colorType = ColorType::primary;
    themed->imageType = UiConfiguration::ImageType::selectable;
    auto* button = o->AddComponent<Button>();
    button->targetGraphic = image;
    Line(o, "Text", caption, ColorType::light, SizeType::Medium, {0, 0}, {1, 1}, true);
    return button;
}

}  // namespace start_layout

namespace {
using namespace start_layout;
using popup_parts::Panel;
using popup_parts::Place;

InputField* Field(Object* parent, const std::string& name, const std::string& hint, InputField::ContentType type,
                  Vec2 min, Vec2 max) {
    Object* o = Panel(parent, name, ColorType::light, 1, min, max);
    auto* field = o->AddComponent<InputField>();
    field->contentType = type;
    field->targetGraphic = o->GetComponent<Image>();
    field->characterLimit = 256;
    Text* placeholder = Line(o, "Placeholder", hint, ColorType::dark, SizeType::Medium, {0.04f, 0}, {0.96f, 1});
    placeholder->alignment = TextAnchor::MiddleLeft;
    placeholder->color.a = 0.5f;
    Text* value = Line(o, "Text", "", ColorType::dark, SizeType::Medium, {0.04f, 0}, {0.96f, 1});
    value->alignment = TextAnchor::MiddleLeft;
    value->wrap = false;
    field->textComponent = value;
    field->placeholder = placeholder;
    return field;
}

Toggle* Switch(Object* parent, const std::string& name, const std::string& label, Vec2 min, Vec2 max) {
    Object* o = Ui::Create(name, parent);
    Place(o, min, max);
    auto* toggle = o->AddComponent<Toggle>();
    Object* box = Panel(o, "Box", ColorType::light, 1, {0, 0.1f}, {0.1f, 0.9f});
    toggle->targetGraphic = box->GetComponent<Image>();
    Object* mark = Panel(box, "Checkmark", ColorType::primary, 1, {0.2f, 0.2f}, {0.8f, 0.8f});
    mark->GetComponent<Image>()->raycastTarget = false;
    toggle->graphic = mark->GetComponent<Image>();
    Text* text = Line(o, "Label", label, ColorType::light, SizeType::Small, {0.14f, 0}, {1, 1});
    text->alignment = TextAnchor::MiddleLeft;
    text->raycastTarget = true;  // the label is part of the switch's click area
    return toggle;
}
}  // namespace

LoginMenu* BuildLoginMenu(Object* parent, bool vr) {
    Object* root = Ui::Create("LoginMenu", parent);
    // Headset: the whole world-space panel; phone: a card in the middle of the screen.
    if (vr) Place(root, {0, 0}, {1, 1});
    else Place(root, {0.06f, 0.2f}, {0.94f, 0.8f});
    Panel(root, "Background", ColorType::dark, 0.92f, {0, 0}, {1, 1});
    auto* menu = root->AddComponent<LoginMenu>();
    menu->_canvasGroup = root->AddComponent<CanvasGroup>();

    menu->_subtitleText = Line(root, "Title", LoginMenu::TitleText, ColorType::light, SizeType::extraLarge,
                               {0.05f, 0.86f}, {0.95f, 0.97f}, true);
    menu->_feedbackText = Line(root, "Feedback", LoginMenu::EnterDetailsText, ColorType::light, SizeType::Small,
                               {0.05f, 0.77f}, {0.95f, 0.85f});

    Object* form = Ui::Create("Form", root);
    Place(form, {0.1f, 0.08f}, {0.9f, 0.76f});
    menu->_contentForm = form->AddComponent<CanvasGroup>();
    menu->_emailField = Field(form, "EmailField", "E-mail", InputField::ContentType::EmailAddress, {0, 0.78f}, {1, 0.98f});
    menu->_passwordField =
        Field(form, "PasswordField", "Password", InputField::ContentType::Password, {0, 0.54f}, {1, 0.74f});
    menu->_rememberMe = Switch(form, "RememberMe", "Remember me", {0, 0.36f}, {1, 0.5f});
    menu->_loginButton = Action(form, "LoginButton", LoginMenu::LoginCaption, {0.2f, 0.04f}, {0.8f, 0.28f});

    Text* offline = Line(root, "OfflineIndicator", "Offline mode", ColorType::secondary, SizeType::Small,
                         {0.05f, 0.01f}, {0.95f, 0.07f});
    root->AddComponent<OfflineModeIndicator>()->_text = offline;
    return menu;
}

}  // namespace lv
