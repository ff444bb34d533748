/*
 * Runs the sign-in panel as a chain of callbacks: Show leads to the automatic sign-in, and without
 * a user on to the form and the connection test. The test either unlocks the form or asks whether
 * to retry or go on offline. LogIn and ShowError lock the whole panel, and acknowledging the alert
 * unlocks it. Callbacks handed to other services hold a Handle and do nothing once the panel is
 * gone.
 */
#include "startup/LoginMenu.h"

#include "platform/engine/Object.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "shell/ConnectionChecker.h"
#include "shell/Loading.h"
#include "shell/PopUpController.h"

namespace lv {

namespace {
// This and the helpers below skip an unset handle, so callers need no checks of their own.
void SetInteractable(const Handle<CanvasGroup>& group, bool value) {
    if (CanvasGroup* g = group.Get()) g->interactable = value;
}
void SetText(const Handle<Text>& text, const std::string& value) {
    if (Text* t = text.Get()) t->SetText(value);
}
void ShowLoading(bool value) {
    if (Loading::Instance) Loading::Instance->SetVisible(value);
}
}  // namespace

const char* LoginMenu::ErrorText(Auth::Error error) {
    switch (error) {
        case Auth::Error::InvalidEmail: return "Invalid e-mail.";
        case Auth::Error::EmailNotFound: return "E-mail not found.";
        case Auth::Error::InvalidPassword: return "Invalid password.";
        case Auth::Error::Network: return "Network error.";
        default: return "Login error.";
    }
}

void LoginMenu::Show(Action onDone) {
    StartPanel::Show(std::move(onDone));
    if (Object* keyboard = _keyboard.Get()) keyboard->SetActive(true);
    // A user who is already signed in never sees the form; the panel finishes within Show.
    if (Auth::User) {
        Done();
        return;
    }
    ShowForm();
}

void LoginMenu::ShowForm() {
    // The form's contents stay locked until ConnectionTest finds the server reachable. The overlay
    // shown next covers both the automatic sign-in and that test.
    SetInteractable(_contentForm, false);
    ShowLoading(true);
    Auth::OnOfflineMode.Add(&ConnectionChecker::SetOfflineMode);
    Handle<LoginMenu> self(this);
    auto answered = [self](Auth::Error error) {
        LoginMenu* menu = self.Get();
        if (!menu) return;
        // Success is judged by whether a user exists, not by the error code.
        if (Auth::User) {
            ShowLoading(false);
            menu->Done();
            return;
        }
        // The overlay is left on here, since ConnectionTest hides it once the result is in. An
        // expired sign-in changes only the status line; the form is offered as for any other
        // refusal.
        menu->SetUpForm();
        if (error == Auth::Error::Expired) SetText(menu->_feedbackText, SignInExpiredText);
        menu->CheckInternet();
    };
    // Without a live Auth the same handler runs at once, so the form and the connection test still
    // follow.
    if (Auth* auth = Auth::Live()) auth->TryAutoLogin(answered);
    else answered(Auth::Error::Other);
}

void LoginMenu::SetUpForm() {
    SetText(_subtitleText, TitleText);
    if (Button* login = _loginButton.Get()) {
        if (Text* caption = login->GetObject()->GetComponentInChildren<Text>(true)) caption->SetText(LoginCaption);
        // Setup runs again when the panel is shown again. Without clearing first, one press would
        // start LogIn once per setup.
        login->onClick.RemoveAllListeners();
        login->onClick.AddListener([this] { LogIn(); });
    }
    if (Toggle* remember = _rememberMe.Get()) remember->GetObject()->SetActive(true);
    if (InputField* password = _passwordField.Get()) password->GetObject()->SetActive(true);
    // Enter (a desktop's or a phone's own keyboard) goes on from the e-mail to the password
    // and signs in from there, as the headset's keyboard on screen does.
    if (InputField* email = _emailField.Get()) {
        email->onSubmit.RemoveAllListeners();
        email->onSubmit.AddListener([this](const std::string&) {
            if (InputField* password = _passwordField.Get()) password->ActivateInputField();
        });
    }
    if (InputField* password = _passwordField.Get()) {
        password->onSubmit.RemoveAllListeners();
        password->onSubmit.AddListener([this](const std::string&) {
            // Goes through the button's click instead of calling LogIn, so Enter does nothing
            // while the button is not interactable.
            if (Button* login = _loginButton.Get(); login && login->IsInteractable()) login->onClick.Invoke();
        });
    }
    _onBack = [this] { AskForQuit(); };
}

void LoginMenu::CheckInternet() { StartRoutine(ConnectionTest()); }

Routine LoginMenu::ConnectionTest() {
    // The checker's time-out applies here too: a server that never answers must not leave
    // the user waiting on the overlay.
    bool reachable = false;
    co_await ConnectionChecker::TestOnce([&reachable](bool ok) { reachable = ok; });
    // Set before the question is asked, so continuing offline keeps offline mode on, while a
    // successful retry turns it off again.
    ConnectionChecker::OfflineMode = !reachable;
    ShowLoading(false);
    if (reachable) {
        SetInteractable(_contentForm, true);
        co_return;
    }
    if (!PopUpController::Instance) co_return;
    Handle<LoginMenu> self(this);
    PopUpController::Instance->Confirm(
        NetworkUnreachableText,
        [self] {
            if (LoginMenu* menu = self.Get()) {
                // The finished test hid the overlay, so a retry has to show it again.
                ShowLoading(true);
                menu->CheckInternet();
            }
        },
        [self] {
            // Finishes the panel without a signed-in user.
            if (LoginMenu* menu = self.Get()) menu->Done();
        },
        RetryText, _continueOfflineText);
}

void LoginMenu::LogIn() {
    // A missing field counts as empty and ends in the same "both fields" alert.
    const std::string email = _emailField ? _emailField->GetText() : std::string();
    const std::string password = _passwordField ? _passwordField->GetText() : std::string();
    if (email.empty() || password.empty()) {
        ShowError(BothFieldsText);
        return;
    }
    // Locked while the request runs, so the panel's controls cannot start a second one. On failure
    // the lock lasts until the alert is acknowledged.
    SetInteractable(_canvasGroup, false);
    SetText(_feedbackText, LoggingInText);
    Auth* auth = Auth::Live();
    if (!auth) {
        ShowError(ErrorText(Auth::Error::Other));
        return;
    }
    const bool remember = _rememberMe && _rememberMe->IsOn();
    Handle<LoginMenu> self(this);
    auth->LogIn(email, password, remember, [self](Auth::Error error) {
        LoginMenu* menu = self.Get();
        if (!menu) return;
        if (error == Auth::Error::None) menu->Done();
        else menu->ShowError(ErrorText(error));
    });
}

// Shows the text as an alert over the locked panel. Its OK button puts the prompt back in the
// status line, replacing "Logging in..." after a failed attempt, and unlocks the panel; what was
// typed is not cleared here.
void LoginMenu::ShowError(const std::string& text) {
    if (!PopUpController::Instance) return;  // nothing to acknowledge: the form stays usable
    SetInteractable(_canvasGroup, false);
    Handle<LoginMenu> self(this);
    PopUpController::Instance->Alert(
        text,
        [self] {
            LoginMenu* menu = self.Get();
            if (!menu) return;
            SetText(menu->_feedbackText, EnterDetailsText);
            SetInteractable(menu->_canvasGroup, true);
        },
        OkText);
}

}  // namespace lv
