#pragma once
// The start panel in which the user signs in. Shown, it first tries the remembered
// automatic sign-in; without a user it sets up the e-mail and password form and tests the
// connection. Without network it asks to retry or to continue offline as a guest. It is done
// when a user is signed in or the user continues offline.
#include <string>

#include "data/Auth.h"
#include "platform/engine/Handle.h"
#include "startup/StartPanel.h"

namespace lv {

class Button;
class CanvasGroup;
class InputField;
class Object;
class Text;
class Toggle;

class LoginMenu : public StartPanel {
public:
    Handle<CanvasGroup> _canvasGroup;   // the whole panel
    Handle<CanvasGroup> _contentForm;   // the form's contents
    Handle<Text> _feedbackText;
    Handle<Text> _subtitleText;
    Handle<InputField> _emailField;
    Handle<InputField> _passwordField;
    Handle<Toggle> _rememberMe;
    Handle<Button> _loginButton;
    Handle<Object> _keyboard;           // may be absent
    // Caption of the no-network question's second button (set in the layout).
    std::string _continueOfflineText = "Continue offline";

    static constexpr const char* TitleText = "SIGN IN";
    static constexpr const char* LoginCaption = "Login";
    static constexpr const char* LoggingInText = "Logging in...";
    static constexpr const char* EnterDetailsText = "Enter your details below";
    // Status line when the remembered sign-in was refused by the cloud.
    static constexpr const char* SignInExpiredText = "Your sign-in has expired. Please sign in again.";
    static constexpr const char* BothFieldsText = "Both fields are required.";
    static constexpr const char* NetworkUnreachableText = "Network unreachable.";
    static constexpr const char* RetryText = "Retry";
    static constexpr const char* OkText = "OK";

    // The alert text for a sign-in result (Other and unknown values: "Login error.").
    static const char* ErrorText(Auth::Error error);

    void Show(Action onDone) override;
    void ShowForm();
    void CheckInternet();
    // The sign-in button.
    void LogIn();
    void ShowError(const std::string& text);

private:
    void SetUpForm();
    Routine ConnectionTest();
};

}  // namespace lv
