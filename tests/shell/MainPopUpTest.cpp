// The main menu pop-up: its texts for a guest and a signed-in user, and its three buttons.
#include <unistd.h>

#include "PopUpFixture.h"
#include "layout/PopUpTemplates.h"
#include "platform/engine/Scene.h"
#include "platform/fs/Paths.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "shell/Application.h"
#include "shell/MainPopUp.h"

using namespace lv;
using namespace lv::test;

namespace {

// Adds to the pop-up fixture a private data folder and two scenes. The tests begin in boot, so
// arriving in start can only come from signing out.
class MainPopUpTest : public PopUpTest {
protected:
    void SetUp() override {
        PopUpTest::SetUp();
        // Signing out forgets the remembered sign-in under the data folder.
        Paths::SetDataDir(std::filesystem::path(::testing::TempDir()) / ("main-popup-data-" + std::to_string(::getpid())));
        SceneManager::AddBuildScene("boot", [] {});
        SceneManager::AddBuildScene("start", [] { Object::Create("StartScreen"); });
        SceneManager::LoadSceneNow(0);
    }
    void TearDown() override {
        // The quit test's handler refers to a local counter that is gone by now, so it is removed
        // before the rest is torn down.
        Application::SetQuitHandler({});
        PopUpTest::TearDown();
        Paths::Reset();
    }
    MainPopUp* Open() {
        PopUpController* c = MakeService(true);
        MainPopUp* p = c->Display<MainPopUp>(Template::Find(kMainPopUp));
        // A non-fatal check is needed because googletest's ASSERT macros can't be used in a
        // function that returns a value.
        EXPECT_NE(p, nullptr);
        return p;
    }
};

FbDatabase::User SignedIn(const char* displayName, const char* email) {
    FbDatabase::User u;
    u.localId = "u1";
    u.displayName = displayName;
    u.email = email;
    return u;
}

TEST_F(MainPopUpTest, TextsFollowWhoIsSignedIn) {
    struct Case {
        std::optional<FbDatabase::User> user;
        const char* description;
        const char* logOut;
    };
    const Case cases[] = {
        {std::nullopt, "Browsing as a guest.", "Log In"},
        {SignedIn("Ann Lee", "ann@example.com"), "Logged in as Ann Lee.", "Log Out"},
        {SignedIn("", "bo@example.com"), "Logged in as bo@example.com.", "Log Out"},  // no display name
    };
    for (const Case& k : cases) {
        // Setup runs again for every case, on top of the call googletest already made, so each
        // user gets a newly opened pop-up.
        SetUp();
        // The user is in place before the pop-up opens, and its texts are read straight afterwards
        // with no frame in between.
        Auth::User = k.user;
        MainPopUp* p = Open();
        EXPECT_EQ(Ui::VisibleText(p->description->GetObject()), k.description);
        EXPECT_EQ(Ui::VisibleText(p->logOutButton->GetObject()), k.logOut);
    }
}

TEST_F(MainPopUpTest, ResumeCloses) {
    MainPopUp* p = Open();
    ASSERT_TRUE(Ui::Click(p->resumeButton->GetObject()));
    EXPECT_FALSE(PopUpController::IsActive());
    // Exactly one opening and one closing notice: the button must not close the panel twice.
    EXPECT_EQ(log, (std::vector<std::string>{"panel:true", "panel:false"}));
}

TEST_F(MainPopUpTest, LogOutClosesSignsOutAndReturnsToTheStartScene) {
    Auth::User = SignedIn("Ann Lee", "ann@example.com");
    MainPopUp* p = Open();
    bool signedInWhenClosed = false;
    // Added after opening, so it sees the closing notice and records whether the user was still
    // signed in then. The flag starts false, so the later check also fails if no notice came.
    PopUpController::OnPanelSet.Add(HandlerKey::Of(&signedInWhenClosed), [&](bool open) {
        if (!open) signedInWhenClosed = Auth::User.has_value();
    });
    ASSERT_TRUE(Ui::Click(p->logOutButton->GetObject()));
    EXPECT_TRUE(signedInWhenClosed);  // closed first, then signed out
    EXPECT_FALSE(Auth::User.has_value());
    EXPECT_FALSE(PopUpController::IsActive());
    // The scene change is only requested by the click and needs a frame to happen, unlike the
    // sign-out and the closing.
    Engine::Frame();
    EXPECT_EQ(SceneManager::GetActiveScene().name, "start");
}

TEST_F(MainPopUpTest, QuitAsksTheRuntimeToQuit) {
    int quits = 0;
    // The handler stands in for really ending the process, so the test can count the requests.
    Application::SetQuitHandler([&quits] { ++quits; });
    MainPopUp* p = Open();
    ASSERT_TRUE(Ui::Click(p->quitButton->GetObject()));
    EXPECT_EQ(quits, 1);
}

}  // namespace
