// The settings screen as the main scene lays it out: who is signed in and the button that
// signs out (or in); the headset's view options or the phone's quit button. The keyboard's
// tilt (RotatedCanvas) once the keyboard comes to life.
#include "MenusFixture.h"

#include <cmath>
#include <optional>

#include "layout/KeyboardLayout.h"
#include "layout/SettingsLayout.h"
#include "menus/MainConfig.h"
#include "menus/RotatedCanvas.h"
#include "menus/UIGenericKeyboard.h"

using namespace lv;
using namespace lv::test;

class SettingsScreenTest : public MenusFixture {};

TEST_F(SettingsScreenTest, TheUserLineSaysWhoIsSignedInAndItsButtonSignsOut) {
    struct Case {
        bool vr;
        std::optional<std::string> name;
        const char *text, *caption;
    } cases[] = {{true, "Ann", "Logged in as Ann", "Log out"},
                 {false, "Ann", "Logged in as Ann", "Log out"},
                 {true, std::nullopt, "Browsing as a guest", "Log in"},
                 {false, std::nullopt, "Browsing as a guest", "Log in"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.vr ? "headset, " : "phone, ") + c.text);
        BrandManager::SetFormFactor(c.vr);
        if (c.name) {
            Auth::User.emplace();
            Auth::User->displayName = *c.name;
        }
        Object* panel = nullptr;
        {
            BuildScope scope;
            Canvas* canvas = Ui::CreateCanvas("Canvas");
            panel = Ui::Create("Settings", canvas->GetObject());
            Ui::RectOf(panel)->SetAnchors({0, 0}, {1, 1});
            Ui::RectOf(panel)->SetSizeDelta({0, 0});
            BuildSettingsScreen(panel, 0, c.vr);
        }
        Run(2);
        EXPECT_EQ(Ui::VisibleText(panel->Find("Options/Account/User")), c.text);
        EXPECT_EQ(Ui::VisibleText(panel->Find("Options/Account/UserButton")), c.caption);
        // The headset's viewing options, or the phone's way out.
        EXPECT_EQ(panel->Find("Options/ViewMode") != nullptr, c.vr);
        EXPECT_EQ(panel->Find("Options/ExitButton") != nullptr, !c.vr);
        ASSERT_TRUE(Ui::Click(panel->Find("Options/Account/UserButton")).clicked);
        EXPECT_FALSE(Auth::User.has_value());
        Engine::Reset();
        Auth::User.reset();
    }
}

TEST_F(SettingsScreenTest, TheKeyboardIsTurnedByItsRotatedCanvas) {
    BrandManager::SetFormFactor(true);
    UIGenericKeyboard* keyboard = nullptr;
    {
        BuildScope scope;
        keyboard = BuildKeyboard();
    }
    // Built hidden; it comes to life when first shown.
    Object* root = keyboard->GetObject();
    root->SetActive(true);
    Engine::Frame();
    const auto* rotated = root->GetComponent<RotatedCanvas>();
    ASSERT_NE(rotated, nullptr);
    ASSERT_NE(rotated->rotation.x, 0.f);
    // The angles set in the layout, not the identity it had when the component was added.
    const Quat expected = Quat::Euler(rotated->rotation);
    const Quat& actual = root->localRotation;
    EXPECT_NEAR(std::abs(actual.x * expected.x + actual.y * expected.y + actual.z * expected.z + actual.w * expected.w), 1.0,
                1e-5);
    EXPECT_GT(std::abs(actual.x), 0.1f);
}
