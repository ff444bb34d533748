// The login menu without a cloud: the form's texts, empty fields, the connection test and
// its no-network question (retry, continue offline, a test that never answers), a user who
// is signed in already, and the back key. Sign-in against the stand-in is in
// tests/integration/login.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "data/Auth.h"
#include "input/InputController.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Template.h"
#include "platform/engine/Time.h"
#include "platform/http/HttpClient.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/Ui.h"
#include "shell/BrandManager.h"
#include "shell/ConnectionChecker.h"
#include "shell/DefaultPopUp.h"
#include "shell/Loading.h"
#include "shell/PopUpController.h"
#include "startup/LoginMenu.h"

using namespace lv;

namespace {

// Anchors are fractions of the parent, and Login is 0.3 to 0.7 wide and 0.3 to 0.4 high. On the
// 1080 by 1920 screen set in Clean that makes it 432 by 192 pixels.
Object* Box(const char* name, Object* parent, Vec2 min, Vec2 max) {
    Object* o = Ui::Create(name, parent);
    auto* rt = Ui::RectOf(o);
    rt->SetAnchors(min, max);
    // With a zero size delta the rectangle is exactly the span between the anchors; any other
    // value would be added to it.
    rt->SetSizeDelta({0, 0});
    o->AddComponent<Image>();
    return o;
}

Text* Label(Object* parent) {
    Object* o = Ui::Create("Text", parent);
    Ui::RectOf(o)->Stretch();
    auto* t = o->AddComponent<Text>();
    // The text is stretched over its whole parent, so as a pointer target it would lie in front of
    // the button it captions.
    t->raycastTarget = false;
    return t;
}

// A message pop-up as the layout makes one: description, confirm and cancel buttons.
void BuildMessage(Object& root) {
    Ui::RectOf(&root)->Stretch();
    auto* p = root.AddComponent<DefaultPopUp>();
    p->Description = Label(&root);
    Object* confirm = Box("Confirm", &root, {0.1f, 0.1f}, {0.4f, 0.2f});
    p->ConfirmButton = confirm->AddComponent<Button>();
    p->ConfirmText = Label(confirm);
    Object* cancel = Box("Cancel", &root, {0.6f, 0.1f}, {0.9f, 0.2f});
    p->CancelButton = cancel->AddComponent<Button>();
    p->CancelText = Label(cancel);
}

// Builds by hand the smallest app a LoginMenu needs: the pop-up controller with one message
// template, the loading overlay and the form. The menu is left inactive, so a test first sets
// `answer`, Auth::User or OfflineMode and then calls Show.
class LoginMenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        Clean();
        // Replaces the connection test. It answers inside the call while `answer` holds a value
        // and keeps silent once that is reset. It has to be installed after Clean, because
        // Engine::Reset forgets it.
        ConnectionChecker::Test = [this](std::function<void(bool)> done) {
            ++tests;
            if (answer) done(*answer);
        };
        // False selects the phone, which is why only the mobile canvas and the mobile loading
        // overlay are filled in below.
        BrandManager::SetFormFactor(false);
        BuildScope scope;
        Object* app = Object::Create("App");
        Object* layer = Object::Create("Layer", app);
        layer->AddComponent<Canvas>()->SetSortingOrder(50);
        layer->SetActive(false);
        auto* popUps = app->AddComponent<PopUpController>();
        // The pop-up is made from the template when one is displayed; until then the layer is
        // empty and inactive.
        popUps->mobileCanvas = {layer, Template("Message", BuildMessage)};
        Object* overlay = Object::Create("Overlay", app);
        auto* loading = app->AddComponent<Loading>();
        loading->_canvasMobile = overlay;
        loading->_textMobile = overlay->AddComponent<Text>();

        Canvas* canvas = Ui::CreateCanvas("Start");
        Object* root = Ui::Create("LoginMenu", canvas->GetObject());
        Ui::RectOf(root)->Stretch();
        menu = root->AddComponent<LoginMenu>();
        menu->_canvasGroup = root->AddComponent<CanvasGroup>();
        Object* form = Ui::Create("Form", root);
        Ui::RectOf(form)->Stretch();
        menu->_contentForm = form->AddComponent<CanvasGroup>();
        menu->_subtitleText = Label(Ui::Create("Title", root));
        menu->_feedbackText = Label(Ui::Create("Feedback", root));
        // Both fields are built alike and differ in name and height: Email spans 0.8 to 0.9 and
        // Password 0.6 to 0.7. The pointers to the menu's members let one loop body fill either of
        // them.
        for (auto [field, name, y] : {std::tuple{&menu->_emailField, "Email", 0.8f}, {&menu->_passwordField, "Password", 0.6f}}) {
            Object* o = Box(name, form, {0.1f, y}, {0.9f, y + 0.1f});
            auto* f = o->AddComponent<InputField>();
            f->textComponent = Label(o);
            *field = f;
        }
        Object* remember = Box("Remember", form, {0.1f, 0.45f}, {0.2f, 0.5f});
        menu->_rememberMe = remember->AddComponent<Toggle>();
        Object* login = Box("Login", form, {0.3f, 0.3f}, {0.7f, 0.4f});
        menu->_loginButton = login->AddComponent<Button>();
        Label(login);
        // Nothing of the menu may run before Show, since the signed-in and offline tests depend on
        // state set before it.
        root->SetActive(false);
    }
    void TearDown() override { Clean(); }
    // Runs before and after each test because the state it clears is static and would leak into
    // the next one. Requests are aborted before the engine goes, and the simulated clock steps
    // 1/72 s a frame.
    static void Clean() {
        HttpClient::AbortAll();
        Engine::Reset();
        Time::UseSimulated(1.f / 72.f);
        BrandManager::ResetForTests();
        Ui::SetScreenSize({1080, 1920});
    }

    void Show() {
        // The callback counts how often the menu reports that it is finished. One frame is enough
        // for the outcome, because the replaced connection test answers at once.
        menu->Show([this] { ++done; });
        Engine::Frame();
    }
    // Null means either that no pop-up is open or that the open one is not a message. Call it
    // again after each click, since a retry may put another pop-up in place.
    static DefaultPopUp* Shown() {
        Object* o = PopUpController::Instance->Current();
        return o ? o->GetComponent<DefaultPopUp>() : nullptr;
    }
    static std::string Caption(const Handle<Button>& b) { return b->GetObject()->GetComponentInChildren<Text>()->GetText(); }

    LoginMenu* menu = nullptr;
    // Three states: true is reachable, false is unreachable, and empty never answers. It is read
    // at the time of each test, so a change takes effect from the next one.
    std::optional<bool> answer = true;
    int tests = 0;
    int done = 0;
};

TEST_F(LoginMenuTest, ErrorTextsFollowTheSignInResult) {
    // The last case casts a number to the enum to check that a value without a text of its own
    // gets the same general message as Other.
    const std::pair<Auth::Error, const char*> cases[] = {
        {Auth::Error::InvalidEmail, "Invalid e-mail."},     {Auth::Error::EmailNotFound, "E-mail not found."},
        {Auth::Error::InvalidPassword, "Invalid password."}, {Auth::Error::Network, "Network error."},
        {Auth::Error::Other, "Login error."},               {static_cast<Auth::Error>(42), "Login error."},
    };
    // ErrorText gives a C string, so the characters have to be compared; EXPECT_EQ would compare
    // the pointers.
    for (const auto& [error, text] : cases) EXPECT_STREQ(LoginMenu::ErrorText(error), text) << static_cast<int>(error);
}

TEST_F(LoginMenuTest, ReachableNetworkSetsUpAnInteractiveFormAndBackAsksToQuit) {
    ConnectionChecker::OfflineMode = true;  // left on by an earlier failure
    Show();
    EXPECT_EQ(tests, 1);
    EXPECT_EQ(menu->_subtitleText->GetText(), "SIGN IN");
    EXPECT_EQ(Caption(menu->_loginButton), "Login");
    EXPECT_TRUE(menu->_contentForm->interactable);
    // A successful test has to clear the flag; otherwise the session would go on as offline with
    // the network back.
    EXPECT_FALSE(ConnectionChecker::OfflineMode);
    EXPECT_FALSE(Loading::Instance->IsVisible());
    EXPECT_EQ(done, 0);

    // No pop-up is open here, so the back key reaches the menu itself.
    InputController::OnEscape.Invoke();
    ASSERT_NE(Shown(), nullptr);
    EXPECT_EQ(Shown()->Description->GetText(), "Quit application?");
}

TEST_F(LoginMenuTest, EmptyFieldsAskForBothAndSendNothing) {
    Show();
    // Each field missing alone, then both, so a check of just one field would fail.
    const std::pair<const char*, const char*> cases[] = {{"", "secret"}, {"a@example.com", ""}, {"", ""}};
    for (const auto& [email, password] : cases) {
        menu->_emailField->SetText(email);
        menu->_passwordField->SetText(password);
        ASSERT_TRUE(Ui::Click(menu->_loginButton->GetObject()).reached) << email;
        // Checked right after the click, before any frame runs, so a request that was started and
        // quickly ended cannot slip by.
        EXPECT_EQ(HttpClient::ActiveCount(), 0u) << email;
        ASSERT_NE(Shown(), nullptr) << email;
        EXPECT_EQ(Shown()->Description->GetText(), "Both fields are required.");
        EXPECT_EQ(Shown()->ConfirmText->GetText(), "OK");
        // The whole menu is locked while the message is open, and confirming it has to unlock the
        // menu again for the next round of this loop.
        EXPECT_FALSE(menu->_canvasGroup->interactable);
        ASSERT_TRUE(Ui::Click(Shown()->ConfirmButton->GetObject()).reached);
        EXPECT_EQ(menu->_feedbackText->GetText(), "Enter your details below");
        EXPECT_TRUE(menu->_canvasGroup->interactable);
        EXPECT_EQ(menu->_emailField->GetText(), email);  // what was typed stays
    }
}

TEST_F(LoginMenuTest, NoNetworkAsksToRetryOrToContinueOffline) {
    answer = false;
    Show();
    EXPECT_TRUE(ConnectionChecker::OfflineMode);
    EXPECT_FALSE(menu->_contentForm->interactable);
    ASSERT_NE(Shown(), nullptr);
    EXPECT_EQ(Shown()->Description->GetText(), "Network unreachable.");
    EXPECT_EQ(Shown()->ConfirmText->GetText(), "Retry");
    // Compared with the menu's own field and not with a literal, so the wording can be changed in
    // one place.
    EXPECT_EQ(Shown()->CancelText->GetText(), menu->_continueOfflineText);
    EXPECT_FALSE(Loading::Instance->IsVisible());

    // Retry while still offline asks again; once the network is back the form is ready.
    ASSERT_TRUE(Ui::Click(Shown()->ConfirmButton->GetObject()).reached);
    Engine::Frame();
    EXPECT_EQ(tests, 2);
    ASSERT_NE(Shown(), nullptr);
    // Set before the click because the retry runs the connection test again and reads this value
    // then.
    answer = true;
    ASSERT_TRUE(Ui::Click(Shown()->ConfirmButton->GetObject()).reached);
    Engine::Frame();
    // One test from Show and one from each of the two retries.
    EXPECT_EQ(tests, 3);
    EXPECT_FALSE(PopUpController::IsActive());
    EXPECT_TRUE(menu->_contentForm->interactable);
    EXPECT_FALSE(ConnectionChecker::OfflineMode);
    // Getting the network back only readies the form; the menu is not finished until somebody
    // signs in or continues offline.
    EXPECT_EQ(done, 0);
}

TEST_F(LoginMenuTest, ContinuingOfflineIsDoneAsAGuest) {
    answer = false;
    Show();
    ASSERT_NE(Shown(), nullptr);
    ASSERT_TRUE(Ui::Click(Shown()->CancelButton->GetObject()).reached);
    // No frame is run after the click, so the menu has to report within the click itself.
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(Auth::User);
    EXPECT_TRUE(ConnectionChecker::OfflineMode);
    EXPECT_FALSE(menu->GetObject()->ActiveSelf());
}

TEST_F(LoginMenuTest, ATestThatNeverAnswersCountsAsNoNetworkAfterTheTimeOut) {
    // An empty value makes the replaced test swallow the callback, which leaves the time-out as
    // the only way on.
    answer.reset();
    Show();
    // Show has run one frame of about 0.014 s, so this stops at about 3.91 s and the next step at
    // about 4.11 s. The time-out has to fall between the two.
    Engine::RunFor(3.9);
    EXPECT_FALSE(PopUpController::IsActive());
    EXPECT_TRUE(Loading::Instance->IsVisible());
    Engine::RunFor(0.2);
    ASSERT_NE(Shown(), nullptr);
    EXPECT_EQ(Shown()->Description->GetText(), "Network unreachable.");
    EXPECT_FALSE(Loading::Instance->IsVisible());
}

TEST_F(LoginMenuTest, ASignedInUserIsDoneAtOnceWithoutATest) {
    FbDatabase::User user;
    user.localId = "u1";
    // Has to be set before Show, which looks for a signed-in user before it would test the
    // connection.
    Auth::User = user;
    Show();
    EXPECT_EQ(done, 1);
    EXPECT_EQ(tests, 0);
    EXPECT_FALSE(menu->GetObject()->ActiveSelf());
}

}  // namespace
