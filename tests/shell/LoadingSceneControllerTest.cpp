/*
 * Covers the loading overlay and the switching between scenes. The overlay tests build one object
 * with a headset canvas and a phone canvas, then check which of them reacts, what text it shows
 * and that one instance at most is current. The last test boots through a chain of registered
 * scenes, where a persistent controller outlives each load and later switches by name. Scene loads
 * are deferred, so frames are stepped between a request and its result.
 */
#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Template.h"
#include "platform/engine/Time.h"
#include "platform/ui/Text.h"
#include "platform/ui/Ui.h"
#include "shell/BrandManager.h"
#include "shell/LoadScene.h"
#include "shell/Loading.h"
#include "shell/SceneController.h"

using namespace lv;

namespace {
class ShellSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Reset();
        Time::UseSimulated(1.f / 72.f);
        BrandManager::SetFormFactor(true);
    }
    void TearDown() override {
        Engine::Reset();
        // The form factor is static and would carry over from the phone test into later ones, so
        // it is put back to the headset setting.
        BrandManager::SetFormFactor(true);
    }

    Loading* MakeLoading() {
        // The canvases and texts are assigned after AddComponent, while this scope is still open;
        // it closes when the function returns.
        BuildScope scope;
        Object* root = Object::Create("Loading");
        auto* l = root->AddComponent<Loading>();
        Object* vr = Ui::Create("VR", root);
        Object* phone = Ui::Create("Phone", root);
        l->_canvasVR = vr;
        l->_textVR = vr->AddComponent<Text>();
        l->_canvasMobile = phone;
        l->_textMobile = phone->AddComponent<Text>();
        return l;
    }
};
}  // namespace

TEST_F(ShellSceneTest, BufferPercentText) {
    Loading* l = MakeLoading();
    ASSERT_EQ(Loading::Instance, l);
    // Up to two decimals are kept and trailing zeros dropped: 0.9999 gives 99.99%, 0.5 gives 50%.
    // The last case leaves 12.3% for the check after the loop.
    const std::pair<float, const char*> cases[] = {
        {0.455f, "Buffering...\n45.5%"}, {0.f, "Buffering...\n0%"}, {0.9999f, "Buffering...\n99.99%"},
        {0.5f, "Buffering...\n50%"},     {0.123f, "Buffering...\n12.3%"}};
    for (auto [p, text] : cases) {
        l->SetBufferPercent(p);
        EXPECT_EQ(l->TextLine()->GetText(), text) << p;
    }
    l->SetBufferPercent(1);  // unchanged at 1 and above
    l->SetBufferPercent(1.5f);
    EXPECT_EQ(l->TextLine()->GetText(), "Buffering...\n12.3%");
}

TEST_F(ShellSceneTest, HiddenAtStartAndShowingEmptiesTheText) {
    Loading* l = MakeLoading();
    EXPECT_FALSE(l->IsVisible());
    l->SetBufferPercent(0.3f);
    // Going from hidden to shown clears text written while hidden. A repeated call with true is no
    // such change, so it keeps the text.
    l->SetVisible(true);
    EXPECT_TRUE(l->IsVisible());
    EXPECT_EQ(l->TextLine()->GetText(), "");
    // Shown again while up (a seek ending during loading): the percentage stays.
    l->SetBufferPercent(0.4f);
    l->SetVisible(true);
    EXPECT_EQ(l->TextLine()->GetText(), "Buffering...\n40%");
    l->SetVisible(false);
    l->SetVisible(true);
    EXPECT_EQ(l->TextLine()->GetText(), "");
}

TEST_F(ShellSceneTest, PhoneBuildUsesOnlyThePhoneCanvas) {
    BrandManager::SetFormFactor(false);
    Loading* l = MakeLoading();
    l->_textVR->SetText("untouched");
    // Switched on by hand, so that its still being active after SetVisible(false) shows the phone
    // path leaves it alone.
    l->_canvasVR->SetActive(true);
    l->SetVisible(true);
    l->SetBufferPercent(0.25f);
    EXPECT_TRUE(l->_canvasMobile->ActiveSelf());
    EXPECT_EQ(l->_textMobile->GetText(), "Buffering...\n25%");
    EXPECT_EQ(l->_textVR->GetText(), "untouched");
    l->SetVisible(false);
    EXPECT_TRUE(l->_canvasVR->ActiveSelf());
}

TEST_F(ShellSceneTest, SecondOverlayRemovesItself) {
    Loading* first = MakeLoading();
    MakeLoading();
    // The second overlay must not take over the instance. Once the first is destroyed the pointer
    // becomes null, so no dangling overlay stays reachable.
    EXPECT_EQ(Loading::Instance, first);
    Object::Destroy(first->GetObject());
    Engine::Frame();
    EXPECT_EQ(Loading::Instance, nullptr);
}

TEST_F(ShellSceneTest, BootstrapLoadsBuildPositionOneAndTheSwitcherLoadsByName) {
    SceneManager::AddBuildScene("boot", [] {
        Object* app = Object::Create("App");
        app->DontDestroyOnLoad();
        // The controller sits on a persistent object, so it survives the boot scene being
        // replaced.
        app->AddComponent<SceneController>()->_scenes = {{"start"}, {"main"}, {"video"}, {"interactive"}};
        Object::Create("Bootstrap")->AddComponent<LoadScene>();
    });
    // Registration order sets the build positions: boot is 0, start 1, main 2, video 3 and
    // interactive 4.
    for (const char* name : {"start", "main", "video", "interactive"})
        SceneManager::AddBuildScene(name, [] { Object::Create("Root"); });
    SceneManager::LoadSceneNow(0);
    Engine::Frame();
    EXPECT_EQ(SceneManager::GetActiveScene().name, "start");
    ASSERT_NE(SceneController::Instance, nullptr);
    EXPECT_EQ(SceneController::Instance->GetActiveScene(), 1);

    SceneController::Instance->LoadScene(Scenes::video);
    // LoadScene only requests the switch; the old scene stays active until the next frame.
    EXPECT_EQ(SceneManager::GetActiveScene().name, "start");
    Engine::Frame();
    EXPECT_EQ(SceneManager::GetActiveScene().name, "video");
    // This is the build position: video is 3 there, though it stands at index 2 in the
    // controller's own list.
    EXPECT_EQ(SceneController::Instance->GetActiveScene(), 3);

    LogCapture cap;
    // Dropping the last entry leaves the interactive scene without a name to load. The request is
    // then logged and the current scene stays.
    SceneController::Instance->_scenes.pop_back();
    SceneController::Instance->LoadScene(Scenes::interactive);
    Engine::Frame();
    EXPECT_EQ(SceneManager::GetActiveScene().name, "video");
    EXPECT_TRUE(cap.Contains("no entry"));
}
