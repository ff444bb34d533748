/*
 * Verifies a component that applies global display settings once and keeps its object alive across
 * scene loads. The fixture registers a start scene that creates such an object, and the tests load
 * that scene once, twice, or again after an engine reset. A static flag decides whether an object
 * is the first or a surplus copy, so that flag has to follow the engine's lifetime.
 */
#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/engine/Object.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"
#include "platform/xr/XrSettings.h"
#include "shell/GlobalUtils.h"

using namespace lv;

namespace {
class Service : public Component {};

class GlobalUtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Reset();
        // The scale of 1 and timeout of 30 differ from what the component sets, so the later
        // checks can't pass on leftover values.
        XrSettings::SetEyeTextureResolutionScale(1.f);
        Screen::SetSleepTimeout(30);
        Time::UseSimulated(0.1f);
        SceneManager::AddBuildScene("start", [] {
            Object* app = Object::Create("App");
            // Service stands for whatever else sits on the app object; the duplicate test uses it
            // to see that the whole object goes.
            app->AddComponent<Service>();
            app->AddComponent<GlobalUtils>();
        });
        SceneManager::AddBuildScene("main", [] {});
    }
    void TearDown() override { Engine::Reset(); }
};
}  // namespace

TEST_F(GlobalUtilsTest, FirstObjectAppliesTheSettingsAndOutlivesSceneSwitches) {
    SceneManager::LoadSceneNow(0);
    EXPECT_TRUE(GlobalUtils::Instantiated());
    EXPECT_EQ(XrSettings::EyeTextureResolutionScale(), 2.f);
    EXPECT_EQ(Screen::SleepTimeout(), Screen::NeverSleep);
    // The load takes effect during the next frame, so the checks have to come after Frame().
    SceneManager::LoadScene(1);
    Engine::Frame();
    Object* app = SceneManager::FindObject("App");
    ASSERT_NE(app, nullptr);
    EXPECT_TRUE(app->IsPersistent());
    EXPECT_NE(app->GetComponent<Service>(), nullptr);

    XrSettings::SetEyeTextureResolutionScale(1.f);
    GlobalUtils::Configs();
    EXPECT_EQ(XrSettings::EyeTextureResolutionScale(), 2.f);
}

TEST_F(GlobalUtilsTest, ASecondCopyDestroysItsObjectAtOnce) {
    SceneManager::LoadSceneNow(0);
    Object* first = SceneManager::FindObject("App");
    SceneManager::LoadScene(0);  // the start scene again
    Engine::Frame();
    int apps = 0;
    // Roots are counted in both the active and the persistent scene, because the surviving object
    // has left the scene that created it. Dead objects may still be listed, hence the IsAlive
    // test.
    for (Object* root : SceneManager::ActiveSceneData().roots) apps += root->IsAlive() && root->Name() == "App";
    for (Object* root : SceneManager::PersistentScene().roots) apps += root->IsAlive() && root->Name() == "App";
    EXPECT_EQ(apps, 1);
    EXPECT_EQ(SceneManager::FindObject("App"), first);
    int services = 0;
    for (Service* s : FindAllComponents<Service>(&SceneManager::ActiveSceneData())) services += s != nullptr;
    EXPECT_EQ(services, 0);  // the copy went with everything on it
}

TEST_F(GlobalUtilsTest, AfterAResetTheNextRunGetsItsOwnAppObject) {
    SceneManager::LoadSceneNow(0);
    Engine::Reset();
    // If the flag stayed set, the next App would take itself for a surplus copy and be destroyed.
    EXPECT_FALSE(GlobalUtils::Instantiated());
    SceneManager::AddBuildScene("start", [] { Object::Create("App")->AddComponent<GlobalUtils>(); });
    SceneManager::LoadSceneNow(0);
    Object* app = SceneManager::FindObject("App");
    ASSERT_NE(app, nullptr);
    EXPECT_NE(app->GetComponent<GlobalUtils>(), nullptr);
    EXPECT_TRUE(GlobalUtils::Instantiated());
}
