#pragma once
// The login menu panel of the start scene: title, status line, the e-mail and password
// fields, remember-me, the sign-in button and the offline indicator, on a panel in the
// brand's theme. Object names (paths below the panel): Title, Feedback, Form/EmailField,
// Form/PasswordField, Form/RememberMe, Form/LoginButton, OfflineIndicator.
namespace lv {

class LoginMenu;
class Object;

// Builds the panel as a child of `parent` (a canvas of the start scene) for the build's
// form factor; returns its LoginMenu.
LoginMenu* BuildLoginMenu(Object* parent);

}  // namespace lv
