#pragma once
// Shared set-up for the database and sign-in tests: fresh app folders (settings, protected
// storage, a media folder with its own catalogue), the selected brand, the sign-in service
// on an app-wide object, and a bounded frame loop.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "data/Auth.h"
#include "data/Brand.h"
#include "data/BuildSettings.h"
#include "data/Database.h"
#include "data/Endpoint.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Object.h"
#include "platform/engine/Time.h"
#include "platform/fs/Paths.h"
#include "platform/fs/TempDir.h"
#include "platform/http/HttpClient.h"
#include "platform/settings/Settings.h"

namespace lv::test {

class DatabaseFixture : public ::testing::Test {
protected:
    TempDir dir;
    Auth* auth = nullptr;

    void SetUp() override {
        Engine::Reset();
        Time::UseSimulated(1.f / 72.f);
        Settings::Close();
        Paths::Reset();
        Paths::SetDataDir(dir / "data");
        Paths::SetMediaDir(dir / "media");
        std::filesystem::create_directories(dir / "media" / "StaticData");
        BuildSettings::Reset();
        SelectBrand("demo", "proj", "test-key");
        Object* app = Object::Create("App");
        app->DontDestroyOnLoad();
        auth = app->AddComponent<Auth>();
    }

    void TearDown() override {
        HttpClient::AbortAll();
        Engine::Reset();
        BuildSettings::Reset();
        Settings::Close();
        Paths::Reset();
    }

    // Publishes a brand as the selected one.
    static void SelectBrand(const std::string& brandId, const std::string& projectId, const std::string& apiKey) {
        Brand brand;
        brand.BrandId = brandId;
        brand.FirebaseProjectID = projectId;
        brand.FirebaseWebApiKey = apiKey;
        Brand::Select(brand);
        Endpoint::Reset();
    }

    void WriteCatalogue(const std::string& text) const {
        std::ofstream out(dir / "media" / "StaticData" / "out.json", std::ios::binary | std::ios::trunc);
        out << text;
    }

    // The catalogue, loaded through GetExperiences.
    std::shared_ptr<const FbDatabase::Experiences> Load() {
        bool done = false;
        Database::GetExperiences([&](const FbDatabase::Experiences&) { done = true; });
        EXPECT_TRUE(Engine::RunUntil([&] { return done; }, 5)) << "the catalogue did not load";
        return Database::LoadedExperiences();
    }
};

}  // namespace lv::test
