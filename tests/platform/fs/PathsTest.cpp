/*
 * Checks which folder Paths answers for data, cache and media, given options, environment
 * variables and defaults, and what it creates on disk. Paths holds state for the whole process, so
 * the fixture resets it before and after each test. ScopedEnv does the same for environment
 * variables, which lets a test run whatever the user has set. All data and cache folders that get
 * created lie under the test's temporary folder.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include "platform/engine/Log.h"
#include "platform/fs/Paths.h"
#include "platform/fs/TempDir.h"

using namespace lv;
namespace fs = std::filesystem;

namespace {

// Sets or clears an environment variable for the life of the object.
class ScopedEnv {
public:
    // The old value is copied before the change, because the pointer from getenv may not survive
    // setenv. A nullopt value removes the variable instead of leaving it as it was.
    ScopedEnv(const char* name, std::optional<std::string> value) : _name(name) {
        if (const char* old = std::getenv(name)) _old = old;
        if (value) ::setenv(name, value->c_str(), 1);
        else ::unsetenv(name);
    }
    // A variable that was not set before is removed again. Several guards unwind in reverse order,
    // so nested ones on the same name restore correctly.
    ~ScopedEnv() {
        if (_old) ::setenv(_name.c_str(), _old->c_str(), 1);
        else ::unsetenv(_name.c_str());
    }

private:
    std::string _name;
    std::optional<std::string> _old;
};

// The temporary folder is a member, so it exists before SetUp and outlives the Reset in TearDown.
class PathsTest : public ::testing::Test {
protected:
    void SetUp() override { Paths::Reset(); }
    void TearDown() override { Paths::Reset(); }
    test::TempDir tmp;
};

}  // namespace

TEST_F(PathsTest, DefaultsFollowTheXdgFoldersAndAreCreatedPrivate) {
    const std::string home = (tmp / "home").string();
    const std::string xdgData = (tmp / "xdg-data").string();
    const std::string xdgCache = (tmp / "xdg-cache").string();
    struct Case {
        // A nullopt here means the variable is absent during the case.
        std::optional<std::string> dataHome, cacheHome;
        fs::path data, cache;
    };
    const Case cases[] = {
        {xdgData, xdgCache, fs::path(xdgData) / "lumivale", fs::path(xdgCache) / "lumivale"},
        {std::nullopt, std::nullopt, fs::path(home) / ".local/share/lumivale", fs::path(home) / ".cache/lumivale"},
        // A relative XDG value is ignored.
        {"relative/data", "", fs::path(home) / ".local/share/lumivale", fs::path(home) / ".cache/lumivale"},
    };
    ScopedEnv homeEnv("HOME", home);
    for (const auto& c : cases) {
        ScopedEnv d("XDG_DATA_HOME", c.dataHome);
        ScopedEnv k("XDG_CACHE_HOME", c.cacheHome);
        // Needed after the environment changes, so that each case resolves its folders anew and
        // not from the previous case.
        Paths::Reset();
        EXPECT_EQ(Paths::DataDir(), c.data);
        EXPECT_EQ(Paths::CacheDir(), c.cache);
        EXPECT_TRUE(fs::is_directory(c.data));
        EXPECT_TRUE(fs::is_directory(c.cache));
        // By now DataDir and CacheDir have been called, which is what creates the folders.
        EXPECT_EQ(test::FileMode(c.data), 0700u);
        EXPECT_EQ(test::FileMode(c.cache), 0700u);
    }
}

TEST_F(PathsTest, ConfigureOverridesOnlyTheFoldersGiven) {
    ScopedEnv homeEnv("HOME", (tmp / "home").string());
    ScopedEnv d("XDG_DATA_HOME", std::nullopt);
    ScopedEnv k("XDG_CACHE_HOME", (tmp / "cache-env").string());
    ScopedEnv m("LUMIVALE_MEDIA_DIR", std::nullopt);

    Paths::Options options;
    // The cache folder is left out on purpose: it must still come from XDG_CACHE_HOME. A folder
    // given as an option is used exactly as it stands, while "lumivale" is appended to the one
    // from the environment.
    options.dataDir = tmp / "flag-data" / "nested";
    options.mediaDir = tmp / "flag-media";
    Paths::Configure(options);

    EXPECT_EQ(Paths::DataDir(), tmp / "flag-data" / "nested");
    EXPECT_TRUE(fs::is_directory(tmp / "flag-data" / "nested"));
    EXPECT_EQ(Paths::CacheDir(), tmp / "cache-env" / "lumivale");
    EXPECT_EQ(Paths::MediaDir(), tmp / "flag-media");
    EXPECT_EQ(Paths::StaticDataDir(), tmp / "flag-media" / "StaticData");
    // The media folder is read-only: it is never created.
    EXPECT_FALSE(fs::exists(tmp / "flag-media"));

    // Changing one folder later must leave the configured data folder alone.
    Paths::SetCacheDir(tmp / "flag-cache");
    EXPECT_EQ(Paths::CacheDir(), tmp / "flag-cache");
    EXPECT_EQ(Paths::DataDir(), tmp / "flag-data" / "nested");
}

TEST_F(PathsTest, RelativeFlagIsFixedAgainstTheStartFolder) {
    const fs::path before = fs::current_path();
    // The working folder belongs to the whole process, so it is put back before anything is
    // checked. DataDir is then asked from a different folder than the one in which "rel/data" was
    // set.
    fs::current_path(tmp.Path());
    Paths::SetDataDir("rel/data");
    fs::current_path(before);
    // The canonical form is compared because the working folder is reported with symbolic links
    // resolved, and the temporary folder may be reached through one.
    EXPECT_EQ(Paths::DataDir(), fs::canonical(tmp.Path()) / "rel" / "data");
}

TEST_F(PathsTest, MediaFolderComesFromTheEnvironmentElseTheInstalledAssets) {
    {
        ScopedEnv m("LUMIVALE_MEDIA_DIR", (tmp / "media").string());
        EXPECT_EQ(Paths::MediaDir(), tmp / "media");
        EXPECT_EQ(Paths::StaticDataDir(), tmp / "media" / "StaticData");
    }
    // No Reset stands between the two lookups, so the media folder must follow the environment at
    // the time of the call.
    ScopedEnv m("LUMIVALE_MEDIA_DIR", std::nullopt);
    EXPECT_EQ(Paths::MediaDir(), Paths::InstalledMediaDir(Paths::ProgramDir()));
    // On Linux this link leads to the running executable, here the test program.
    EXPECT_EQ(Paths::ProgramDir(), fs::canonical("/proc/self/exe").parent_path());
}

TEST_F(PathsTest, TheInstalledMediaFolderIsFoundFromTheProgramsFolder) {
    // prefix/bin/program with prefix/share/lumivale: an installed tree, wherever it was moved.
    fs::create_directories(tmp / "prefix" / "bin");
    fs::create_directories(tmp / "prefix" / "share" / "lumivale");
    // Paths compare by their text, so the answer may not contain a ".." step from bin to share.
    EXPECT_EQ(Paths::InstalledMediaDir(tmp / "prefix" / "bin"), tmp / "prefix" / "share" / "lumivale");
    // A build tree: the source tree's assets linked beside the program win.
    fs::create_directories(tmp / "source" / "assets");
    // Added while the share folder still exists, to show which of the two wins. The expected
    // answer is the link itself, not the folder it leads to.
    fs::create_directory_symlink(tmp / "source" / "assets", tmp / "prefix" / "bin" / "assets");
    EXPECT_EQ(Paths::InstalledMediaDir(tmp / "prefix" / "bin"), tmp / "prefix" / "bin" / "assets");
    // Neither: the installed place, so the error names where the files belong.
    EXPECT_EQ(Paths::InstalledMediaDir(tmp / "elsewhere" / "bin"), tmp / "elsewhere" / "share" / "lumivale");
}

TEST_F(PathsTest, AFileInTheWayIsReportedNotHidden) {
    std::ofstream(tmp / "taken") << "x";
    Paths::SetDataDir(tmp / "taken");
    // Capturing starts after SetDataDir, so the message has to come from the DataDir call. The
    // path is still returned as configured.
    LogCapture log;
    EXPECT_EQ(Paths::DataDir(), tmp / "taken");
    EXPECT_TRUE(log.Contains("not a folder")) << log.All();
}
