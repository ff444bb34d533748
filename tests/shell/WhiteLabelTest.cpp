// One code base, several brands: the same app, started with another brand file, shows
// another name, logo and colours. Runs the real boot scene and the real pop-up templates.
#include <gtest/gtest.h>

#include <string>

#include "layout/AppScenes.h"
#include "layout/PopUpTemplates.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Template.h"
#include "platform/engine/Time.h"
#include "platform/fs/Paths.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/Ui.h"
#include "shell/BrandManager.h"
#include "shell/DefaultPopUp.h"
#include "shell/MainPopUp.h"
#include "shell/PopUpController.h"

using namespace lv;

namespace {

// What a user of one run sees in the main menu pop-up and in an alert.
struct Shown {
    std::string title;
    TexturePtr logo;
    Color description;
    Color button;
    std::string alert;
};

class WhiteLabelTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override { Clean(); }
    void TearDown() override {
        Clean();
        Paths::Reset();
    }
    static void Clean() {
        Engine::Reset();
        Time::UseSimulated(1.f / 72.f);
        BrandManager::ResetForTests();
    }

    // Starts the app as `--brand id` would and opens the main menu pop-up, then an alert.
    static Shown Run(const std::string& id, bool vr) {
        Clean();
        Paths::SetMediaDir(std::filesystem::path(LV_SOURCE_DIR) / "assets");
        BrandManager::SetFormFactor(vr);
        std::string why;
        EXPECT_TRUE(BrandManager::LoadBrand(id, &why)) << why;
        RegisterAppScenes();
        SceneManager::LoadSceneNow(0);
        Engine::RunFor(0.5);
        EXPECT_EQ(SceneManager::GetActiveScene().name, "start");

        Shown s;
        PopUpController* popUps = PopUpController::Instance.Get();
        if (!popUps) return s;
        MainPopUp* menu = popUps->Display<MainPopUp>(Template::Find(kMainPopUp));
        if (!menu) return s;
        Object* root = menu->GetObject();
        s.title = Ui::VisibleText(root->Find("Panel/BrandHeader/Name"));
        s.logo = root->Find("Panel/BrandHeader/Logo")->GetComponent<Image>()->texture;
        s.description = menu->description->color;

        DefaultPopUp* alert = popUps->Alert("Network unreachable.", {}, "OK");
        Engine::Frame();
        s.button = alert->ConfirmButton->colors.normal;
        s.alert = Ui::VisibleText(alert->GetObject());
        return s;
    }
};

TEST_P(WhiteLabelTest, AnotherBrandFileChangesWhatTheAppShows) {
    const bool vr = GetParam();
    BrandSetup demoFile, sereneFile;
    Paths::SetMediaDir(std::filesystem::path(LV_SOURCE_DIR) / "assets");
    ASSERT_TRUE(BrandManager::ReadBrand("demo", demoFile));
    ASSERT_TRUE(BrandManager::ReadBrand("serene", sereneFile));

    const Shown demo = Run("demo", vr);
    const Shown serene = Run("serene", vr);

    EXPECT_EQ(demo.title, "Lumivale");
    EXPECT_EQ(serene.title, "Serene Harbor");
    ASSERT_NE(demo.logo, nullptr);
    ASSERT_NE(serene.logo, nullptr);
    EXPECT_EQ(demo.logo->rgba, demoFile.brand.LogoTexture->rgba);
    EXPECT_EQ(serene.logo->rgba, sereneFile.brand.LogoTexture->rgba);

    // Colours of this form factor's theme of each brand.
    const UIConfig& demoTheme = vr ? demoFile.vrUiConfig : demoFile.mobileUiConfig;
    const UIConfig& sereneTheme = vr ? sereneFile.vrUiConfig : sereneFile.mobileUiConfig;
    using UiConfiguration::ColorType;
    EXPECT_EQ(demo.description, *demoTheme.ColorOf(ColorType::light));
    EXPECT_EQ(serene.description, *sereneTheme.ColorOf(ColorType::light));
    EXPECT_EQ(demo.button, *demoTheme.ColorOf(ColorType::primary));
    EXPECT_EQ(serene.button, *sereneTheme.ColorOf(ColorType::primary));
    EXPECT_NE(demo.button, serene.button);

    // The messages themselves are the app's, whatever the brand.
    EXPECT_EQ(demo.alert, "Network unreachable.");
    EXPECT_EQ(serene.alert, demo.alert);
}

INSTANTIATE_TEST_SUITE_P(FormFactors, WhiteLabelTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Headset" : "Phone"; });

}  // namespace
