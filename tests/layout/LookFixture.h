#pragma once
// The widget set and the screens in a shipped brand's theme: a clean engine, the brand
// loaded from assets/ and its manager publishing the theme of the chosen form factor.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/Object.h"
#include "platform/engine/Time.h"
#include "platform/fs/Paths.h"
#include "platform/ui/Ui.h"
#include "shell/BrandManager.h"

namespace lv::test {

class LookFixture : public ::testing::Test {
protected:
    void TearDown() override {
        Engine::Reset();
        BrandManager::ResetForTests();
        Paths::Reset();
    }
    // Publishes the brand's theme for the form factor (a 1080x1920 screen on phones).
    static void UseBrand(const std::string& id, bool vr) {
        Engine::Reset();
        Time::UseSimulated(1.f / 72.f);
        BrandManager::ResetForTests();
        Paths::SetMediaDir(std::filesystem::path(LV_SOURCE_DIR) / "assets");
        BrandManager::SetFormFactor(vr);
        std::string why;
        ASSERT_TRUE(BrandManager::LoadBrand(id, &why)) << why;
        Object* app = Object::Create("App");
        auto* manager = app->AddComponent<BrandManager>();
        manager->UseBuild();
        manager->ApplyBranding();
        Ui::SetScreenSize({1080, 1920});
    }
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) Engine::Frame();
    }
};

}  // namespace lv::test
