#pragma once
// What the catalogue fixtures share: a scratch folder for the app's data, cache and media,
// the canvas the test builds on and a catalogue file of the test's own.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "data/Database.h"
#include "platform/fs/Paths.h"
#include "platform/fs/TempDir.h"
#include "platform/ui/Canvas.h"

namespace lv::test {

class CatalogueFixture : public ::testing::Test {
protected:
    TempDir tmp;
    Canvas* canvas = nullptr;

    // Points the app's data, cache and media folders into the scratch folder.
    void UseScratchPaths() {
        Paths::Reset();
        Paths::SetDataDir(tmp / "data");
        Paths::SetCacheDir(tmp / "cache");
        Paths::SetMediaDir(tmp / "media");
    }

    void WriteCatalogue(const std::string& json) {
        const std::filesystem::path p = Database::CataloguePath();
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p) << json;
    }
};

}  // namespace lv::test
