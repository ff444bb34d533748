#pragma once
// A content store on a fresh data folder, driven frame by frame on the simulated clock.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "data/Content.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Object.h"
#include "platform/engine/Time.h"
#include "platform/fs/Paths.h"
#include "platform/fs/TempDir.h"
#include "store/ContentDownloader.h"

namespace lv::test {

namespace fs = std::filesystem;
using FbDatabase::Content;
using FbDatabase::ContentType;

inline Content Item(std::string id, ContentType type = ContentType::Video, int64_t version = 0) {
    Content c;
    c.Id = std::move(id);
    c.ContentType = type;
    c.Version = version;
    return c;
}

inline std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void Write(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

// Every file and folder under `root` with the content of each file.
inline std::map<std::string, std::string> Snapshot(const fs::path& root) {
    std::map<std::string, std::string> all;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        const std::string rel = fs::relative(e.path(), root).string();
        all[rel] = e.is_regular_file() ? Read(e.path()) : std::string("<dir>");
    }
    return all;
}

class StoreFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Reset();
        Time::UseSimulated(0.25f);
        Paths::Reset();
        Paths::SetDataDir(tmp / "data");
        Paths::SetMediaDir(tmp / "media");
        store = Object::Create("App")->AddComponent<ContentDownloader>();
        Engine::Frame();
    }
    void TearDown() override {
        Engine::Reset();
        Paths::Reset();
    }

    // A fresh run of the app on the same folders: a new store object, nothing in memory.
    void RestartStore() {
        Engine::Reset();
        store = Object::Create("App")->AddComponent<ContentDownloader>();
        Engine::Frame();
    }

    // Lays out an item directory by hand; an empty text leaves the file out.
    void Install(const Content& item, const std::string& data, const std::string& thumb, const std::string& version) {
        const fs::path dir = ContentDownloader::ContentPath(item);
        fs::create_directories(dir);
        if (!data.empty()) Write(dir / "data.txt", data);
        if (!thumb.empty()) Write(dir / "thumb.txt", thumb);
        if (!version.empty()) Write(dir / "version", version);
    }

    TempDir tmp;
    ContentDownloader* store = nullptr;
};

}  // namespace lv::test
