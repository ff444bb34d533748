// Pop-ups as a user meets them in the real app, in both builds: the dialog stands out from
// the screen behind it, and what is behind dims and takes no pointer input.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "input/InputController.h"
#include "layout/AppScenes.h"
#include "layout/Widgets.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"
#include "platform/fs/Paths.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/Ui.h"
#include "shell/BrandManager.h"
#include "shell/DefaultPopUp.h"
#include "shell/PopUpController.h"
#include "shell/SceneController.h"

using namespace lv;

namespace {

class PopUpLookTest : public ::testing::TestWithParam<bool> {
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
        PopUpController::ResetForTests();
    }
    static bool Vr() { return GetParam(); }
    static std::string Layer() { return Vr() ? "App/PopUps/PopUpCanvasVR" : "App/PopUps/PopUpCanvasMobile"; }

    // The app as `--brand demo` starts it, on the start scene.
    static void Start() {
        Paths::SetMediaDir(std::filesystem::path(LV_SOURCE_DIR) / "assets");
        BrandManager::SetFormFactor(Vr());
        std::string why;
        ASSERT_TRUE(BrandManager::LoadBrand("demo", &why)) << why;
        RegisterAppScenes();
        SceneManager::LoadSceneNow(0);
        Engine::RunFor(0.5);
        ASSERT_EQ(SceneManager::GetActiveScene().name, "start");
    }
    static void ToMainMenu() {
        PopUpController::Instance->Hide();
        SceneController::Instance->LoadScene(Scenes::main);
        Engine::RunFor(0.5);
        ASSERT_EQ(SceneManager::GetActiveScene().name, "main");
        PopUpController::Instance->Hide();  // an offline notice of the run, if any
        Engine::Frame();
    }
    static Object* Find(const std::string& path) {
        Object* o = SceneManager::FindObject(path);
        EXPECT_NE(o, nullptr) << path;
        return o;
    }
};

TEST_P(PopUpLookTest, TheDialogStandsOutFromTheScreenBehind) {
    Start();
    DefaultPopUp* alert = PopUpController::Instance->Alert("Both fields are required.", {}, "OK");
    Engine::Frame();
    Ui::ForceLayout();
    Object* dialog = alert->GetObject()->Find("Panel");
    Object* form = Find("StartCanvas/LoginMenu");
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(form, nullptr);
    const Image* face = dialog->GetComponent<Image>();
    const Image* behind = form->GetComponent<Image>();
    // Another surface: a lighter tone than the form, opaque, with an edge in the accent.
    EXPECT_FALSE(face->color.r == behind->color.r && face->color.g == behind->color.g && face->color.b == behind->color.b);
    EXPECT_GT(face->color.r + face->color.g + face->color.b, behind->color.r + behind->color.g + behind->color.b);
    EXPECT_FLOAT_EQ(face->color.a, 1);
    const Object* edge = dialog->Find("Edge");
    ASSERT_NE(edge, nullptr);
    EXPECT_GT(edge->GetComponent<Image>()->outlineWidth, 0);
    EXPECT_TRUE(Ui::IsVisible(edge));
    EXPECT_GT(face->shadowSize, widgets::Metrics().shadowPanel);
    // Smaller than the form it covers, so the form still frames it.
    const Vec2 dialogSize = dialog->GetComponent<RectTransform>()->GetRect().size();
    if (!Vr()) EXPECT_LT(dialogSize.y, form->GetComponent<RectTransform>()->GetRect().height);

    // What is behind dims: a backdrop between the screen and the dialog.
    const Object* backdrop = alert->GetObject()->Find("Backdrop");
    ASSERT_NE(backdrop, nullptr);
    EXPECT_GE(backdrop->GetComponent<Image>()->color.a, 0.5f);
}

TEST_P(PopUpLookTest, WhatIsBehindAPopUpTakesNoClicksAndDims) {
    // The start screen: with the quit prompt open, the sign-in button behind is not reached.
    Start();
    Object* login = Find("StartCanvas/LoginMenu/Form/LoginButton");
    PopUpController::Instance->Confirm("Quit application?", {}, {}, "Quit", "Cancel");
    Engine::Frame();
    Ui::ForceLayout();
    const ClickResult onLogin = Ui::Click(login);
    EXPECT_FALSE(onLogin.reached);
    ASSERT_TRUE(onLogin.hit);
    // The pop-up takes it: its backdrop, or its dialog where that covers the button.
    const Object* popUp = PopUpController::Instance->Current();
    bool inPopUp = false;
    for (const Object* o = onLogin.hit.Get(); o; o = o->Parent()) inPopUp = inPopUp || o == popUp;
    EXPECT_TRUE(inPopUp) << onLogin.hit->Name();

    // The main menu: the tab bar (headset) or the bottom bar (phone) behind the pop-up.
    ToMainMenu();
    const std::string behindPath = Vr() ? "MainMenu/Tabs/AudioTab" : "MainMenu/BottomBar/PlaylistButton";
    Object* behind = Find(behindPath);
    Object* menu = Find("MainMenu");
    ASSERT_TRUE(behind && menu);
    if (Vr()) {
        InputController::OnEscape.Invoke();  // the back key opens the main pop-up
    } else {
        ASSERT_TRUE(Ui::Click(Find("MainMenu/BottomBar/SettingsButton")).clicked);
    }
    Engine::Frame();
    ASSERT_TRUE(PopUpController::IsActive());
    EXPECT_LE(CanvasGroup::EffectiveAlpha(menu), 0.3f + 1e-4f);
    EXPECT_FALSE(CanvasGroup::EffectiveInteractable(menu));
    Ui::ForceLayout();
    EXPECT_FALSE(Ui::Click(behind).reached) << behindPath;
    if (Vr()) EXPECT_FALSE(behind->GetComponent<Toggle>()->IsOn()) << "the tab did not switch";

    // Closed, the menu is back at full strength and takes the click.
    PopUpController::Instance->Hide();
    Engine::Frame();
    EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(menu), 1);
    EXPECT_TRUE(Ui::Click(behind).reached) << behindPath;
    if (Vr()) EXPECT_TRUE(behind->GetComponent<Toggle>()->IsOn());
}

INSTANTIATE_TEST_SUITE_P(FormFactors, PopUpLookTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? std::string("Headset") : std::string("Phone"); });

}  // namespace
