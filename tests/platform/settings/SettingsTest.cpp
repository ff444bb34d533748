/*
 * Checks that Settings keeps typed values in an SQLite file, and how it behaves when that file is
 * killed mid-use, damaged, foreign or read-only. Settings is static, so each test starts by
 * closing it and pointing the data folder at a temporary directory; the file then opens on first
 * use or through Open(). Closing and reopening is how most tests prove that a value reached the
 * disk. When the file cannot be used, Open() returns false and values live in memory.
 */
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "platform/engine/Log.h"
#include "platform/fs/Files.h"
#include "platform/fs/Paths.h"
#include "platform/fs/TempDir.h"
#include "platform/settings/Settings.h"

using namespace lv;
namespace fs = std::filesystem;

namespace {

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Closed before the data folder changes, because an open store would go on using the file
        // of the previous test.
        Settings::Close();
        Paths::Reset();
        Paths::SetDataDir(tmp / "data");
        db = tmp / "data" / "settings.db";
    }
    void TearDown() override {
        // The temporary directory is removed after TearDown, when the fixture is destroyed, so the
        // database has to be closed by then.
        Settings::Close();
        Paths::Reset();
    }
    // Writes through a connection of its own, bypassing Settings, to prepare a file that Settings
    // did not make. SQLite creates the file if it is missing, but its folder must exist.
    void RawSql(const fs::path& file, const char* sql) {
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &raw), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(raw, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(raw);
        sqlite3_close(raw);
    }
    test::TempDir tmp;
    fs::path db;
};

}  // namespace

TEST_F(SettingsTest, FirstUseOpensTheFileInTheDataFolderAndValuesOutliveIt) {
    // There is no Open() call before this; the first access opens the file by itself.
    EXPECT_TRUE(Settings::SetFloat("AudioVolume", 0.35f));
    EXPECT_EQ(Settings::FilePath(), db);
    EXPECT_TRUE(Settings::IsPersistent());
    EXPECT_TRUE(Settings::SetInt("DontShowLayingDownPopup", 1));
    EXPECT_TRUE(Settings::SetString("PlaylistKey", "[\"a\",\"b\"]"));
    Settings::Close();
    ASSERT_TRUE(fs::exists(db));

    // Settings was closed above, so this read reopens the file, and the values can only come from
    // disk.
    EXPECT_FLOAT_EQ(Settings::GetFloat("AudioVolume", 1.f), 0.35f);
    EXPECT_EQ(Settings::GetInt("DontShowLayingDownPopup"), 1);
    EXPECT_EQ(Settings::GetString("PlaylistKey"), "[\"a\",\"b\"]");
    EXPECT_FALSE(Settings::HasKey("GuideVolume"));
    EXPECT_FLOAT_EQ(Settings::GetFloat("GuideVolume", 0.8f), 0.8f);
}

TEST_F(SettingsTest, ValuesRoundTripExactly) {
    const std::string withNul("a\0b", 3);
    const std::string big(3 << 20, 'x');  // a copy of a large catalogue file
    // Used as both key and value. Pasted into an SQL statement, it would end the string literal
    // and drop the table, so it has to be passed as data.
    const std::string hostile = "'); DROP TABLE settings; --";
    const std::pair<std::string, std::string> strings[] = {
        {"empty", ""}, {"nul", withNul}, {"big", big}, {"unicode", "Entspannung \xe2\x9c\xa8"}, {hostile, hostile}, {"", "empty key"}};
    for (const auto& [key, value] : strings) ASSERT_TRUE(Settings::SetString(key, value)) << key;
    const std::int64_t ints[] = {0, -1, std::numeric_limits<std::int64_t>::max(), std::numeric_limits<std::int64_t>::min()};
    for (auto v : ints) ASSERT_TRUE(Settings::SetInt("i" + std::to_string(v), v));
    const float floats[] = {0.f, -0.5f, 1e-30f, std::numeric_limits<float>::infinity(), std::numeric_limits<float>::max()};
    for (size_t i = 0; i < std::size(floats); ++i) ASSERT_TRUE(Settings::SetFloat("f" + std::to_string(i), floats[i]));
    // Kept apart from the other floats because NaN is not equal to itself and needs isnan instead
    // of EXPECT_EQ.
    ASSERT_TRUE(Settings::SetFloat("nan", std::numeric_limits<float>::quiet_NaN()));

    ASSERT_TRUE(Settings::Open(db));  // read back through a fresh connection
    // The non-empty default tells a stored empty string from a missing key.
    for (const auto& [key, value] : strings) EXPECT_EQ(Settings::GetString(key, "default"), value) << key;
    for (auto v : ints) EXPECT_EQ(Settings::GetInt("i" + std::to_string(v), 7), v);
    for (size_t i = 0; i < std::size(floats); ++i) EXPECT_EQ(Settings::GetFloat("f" + std::to_string(i), 7.f), floats[i]);
    EXPECT_TRUE(std::isnan(Settings::GetFloat("nan", 7.f)));
    EXPECT_TRUE(Settings::HasKey(hostile));
    EXPECT_FALSE(Settings::HasKey("settings"));
}

TEST_F(SettingsTest, ReadingAsAnotherTypeGivesTheDefault) {
    ASSERT_TRUE(Settings::SetString("s", "12"));
    ASSERT_TRUE(Settings::SetInt("i", 12));
    ASSERT_TRUE(Settings::SetFloat("f", 12.f));
    struct Case { const char* key; bool asString, asInt, asFloat; };
    // Types are not converted: the string "12" does not read as the number 12, nor the integer 12
    // as a float. HasKey is true whatever the type.
    const Case cases[] = {{"s", true, false, false}, {"i", false, true, false}, {"f", false, false, true}};
    for (const auto& c : cases) {
        EXPECT_EQ(Settings::GetString(c.key, "d"), c.asString ? "12" : "d") << c.key;
        EXPECT_EQ(Settings::GetInt(c.key, -5), c.asInt ? 12 : -5) << c.key;
        EXPECT_EQ(Settings::GetFloat(c.key, -5.f), c.asFloat ? 12.f : -5.f) << c.key;
        EXPECT_TRUE(Settings::HasKey(c.key));
    }
    // Storing under another type replaces the value and its type.
    ASSERT_TRUE(Settings::SetInt("s", 3));
    EXPECT_EQ(Settings::GetInt("s"), 3);
    EXPECT_EQ(Settings::GetString("s", "gone"), "gone");
}

TEST_F(SettingsTest, StoringTheSameValueAgainWritesNothing) {
    const std::string catalogue(1 << 20, 'c');
    ASSERT_TRUE(Settings::SetString("DatabaseKey", catalogue));
    ASSERT_TRUE(Settings::SetFloat("AudioVolume", 0.5f));
    // SQLite appends changed pages to this write-ahead log, so its size shows whether a call wrote
    // anything. It can be measured because Settings still has the database open.
    const fs::path wal = db.string() + "-wal";
    const auto size = fs::file_size(wal);
    EXPECT_TRUE(Settings::SetString("DatabaseKey", catalogue));
    EXPECT_TRUE(Settings::SetFloat("AudioVolume", 0.5f));
    EXPECT_EQ(fs::file_size(wal), size);
    EXPECT_TRUE(Settings::SetInt("AudioVolume", 0));  // another type is a change
    EXPECT_GT(fs::file_size(wal), size);
    EXPECT_EQ(Settings::GetInt("AudioVolume", 9), 0);
}

TEST_F(SettingsTest, DeleteKeyAndDeleteAll) {
    ASSERT_TRUE(Settings::SetString("UsersData", "x"));
    ASSERT_TRUE(Settings::SetInt("a", 1));
    ASSERT_TRUE(Settings::SetInt("b", 2));
    EXPECT_TRUE(Settings::DeleteKey("UsersData"));
    // Deleting a key that does not exist is a success, not an error.
    EXPECT_TRUE(Settings::DeleteKey("never-there"));
    EXPECT_FALSE(Settings::HasKey("UsersData"));
    EXPECT_EQ(Settings::GetInt("a"), 1);
    EXPECT_TRUE(Settings::Save());
    EXPECT_TRUE(Settings::DeleteAll());
    // Reopened so that the checks see the file and not anything held in memory.
    ASSERT_TRUE(Settings::Open(db));
    EXPECT_FALSE(Settings::HasKey("a"));
    EXPECT_FALSE(Settings::HasKey("b"));
}

// A process killed straight after a write returned must find the write on disk.
TEST_F(SettingsTest, AWriteThatReturnedSurvivesTheWriterBeingKilled) {
    // An SQLite connection must not be carried across fork, so the parent closes its own and the
    // child opens a new one.
    Settings::Close();
    // The child reports over this pipe once its writes have returned, which tells the parent when
    // it may kill it.
    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(out[0]);
        ::alarm(60);  // never outlive a parent that failed to kill us
        // The chain stops at the first failure. The result goes through the pipe because a failed
        // gtest assertion in the child would not reach the parent.
        bool ok = Settings::Open(db) && Settings::SetString("UsersData", "remembered") &&
                  Settings::SetInt("DontShowLayingDownPopup", 1) && Settings::SetFloat("GuideVolume", 0.25f) &&
                  Settings::SetString("gone", "x") && Settings::DeleteKey("gone");
        const char* line = ok ? "written\n" : "failed\n";
        if (::write(out[1], line, std::strlen(line)) < 0) ::_exit(3);
        // Waits to be killed without closing Settings, so no orderly shutdown can help the data
        // reach the disk.
        for (;;) ::pause();
    }
    ::close(out[1]);
    std::string line;
    pollfd p{out[0], POLLIN, 0};
    // A read may deliver part of the line, so this collects until the newline. It also ends on end
    // of file, an error or 30 seconds of silence.
    while (line.find('\n') == std::string::npos && ::poll(&p, 1, 30000) > 0) {
        char buffer[64];
        ssize_t n = ::read(out[0], buffer, sizeof buffer);
        if (n <= 0) break;
        line.append(buffer, static_cast<size_t>(n));
    }
    ::kill(child, SIGKILL);
    int status = 0;
    // The child is reaped before its message is checked, so a failed assertion below leaves no
    // process behind.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ::close(out[0]);
    ASSERT_EQ(line, "written\n");
    // Confirms that the child was still running when killed, and had not exited by itself or been
    // ended by its alarm.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

    ASSERT_TRUE(Settings::Open(db));
    EXPECT_EQ(Settings::GetString("UsersData"), "remembered");
    EXPECT_EQ(Settings::GetInt("DontShowLayingDownPopup"), 1);
    EXPECT_FLOAT_EQ(Settings::GetFloat("GuideVolume"), 0.25f);
    EXPECT_FALSE(Settings::HasKey("gone"));
}

TEST_F(SettingsTest, ADamagedFileIsMovedAsideOnceAndANewOneStarted) {
    fs::create_directories(db.parent_path());
    struct Case {
        const char* name;
        std::function<void()> make;
    };
    // The first case has no SQLite header at all. The second keeps the header but loses most
    // pages: 200 values of 500 bytes make at least 100,000 bytes, cut down to 5000.
    const Case cases[] = {
        {"garbage", [&] { ASSERT_FALSE(WriteFileAtomic(db, std::string(8192, '\x5a'))); }},
        {"truncated", [&] {
             ASSERT_TRUE(Settings::Open(db));
             for (int i = 0; i < 200; ++i) ASSERT_TRUE(Settings::SetString("k" + std::to_string(i), std::string(500, 'v')));
             Settings::Close();
             auto bytes = ReadTextFile(db);
             ASSERT_TRUE(bytes && bytes->size() > 20000);
             ASSERT_FALSE(WriteFileAtomic(db, bytes->substr(0, 5000)));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Settings::Close();
        fs::remove_all(tmp / "data");
        fs::create_directories(db.parent_path());
        c.make();
        // Taken before Open() so that the file moved aside can be compared byte for byte.
        const auto before = ReadTextFile(db);
        ASSERT_TRUE(before);
        LogCapture log;
        // Damage does not make Open() fail: the new file is in use and persistent, and only the
        // log tells of the loss.
        EXPECT_TRUE(Settings::Open(db));
        EXPECT_TRUE(Settings::IsPersistent());
        EXPECT_TRUE(log.Contains("was damaged")) << log.All();
        EXPECT_FALSE(Settings::HasKey("k1"));  // defaults
        EXPECT_TRUE(Settings::SetFloat("AudioVolume", 0.5f));
        Settings::Close();

        // The damaged bytes are kept beside it, untouched; the next start uses the new file quietly.
        std::vector<fs::path> aside;
        for (const auto& e : fs::directory_iterator(db.parent_path()))
            if (e.path().filename().string().rfind("settings.db.damaged-", 0) == 0) aside.push_back(e.path());
        // Exactly one file was moved aside, although Settings has been opened, written and closed
        // since.
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(ReadTextFile(aside[0]), before);
        LogCapture again;
        EXPECT_TRUE(Settings::Open(db));
        EXPECT_FLOAT_EQ(Settings::GetFloat("AudioVolume"), 0.5f);
        EXPECT_FALSE(again.Contains("damaged")) << again.All();
    }
}

TEST_F(SettingsTest, AFileThatIsNotOursGivesAnErrorAndAnInMemoryStore) {
    fs::create_directories(db.parent_path());
    struct Case {
        const char* name;
        std::function<void()> make;
    };
    // The foreign file is a healthy database whose table has the expected name but other columns,
    // so it must not be treated as damage. The folder cannot be opened as a file at all.
    const Case cases[] = {
        {"foreign table", [&] { RawSql(db, "CREATE TABLE settings (x); INSERT INTO settings VALUES (1);"); }},
        {"folder", [&] { fs::create_directories(db); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Settings::Close();
        // remove_all rather than remove, because the path may hold a folder with content.
        fs::remove_all(db);
        c.make();
        // Stays empty for the folder case, which makes the comparison at the end of the loop pass
        // without reading anything.
        const auto before = fs::is_regular_file(db) ? ReadTextFile(db) : std::nullopt;
        LogCapture log;
        EXPECT_FALSE(Settings::Open(db));
        EXPECT_TRUE(log.Contains("kept in memory")) << log.All();
        EXPECT_TRUE(log.Contains(db.string())) << log.All();
        EXPECT_FALSE(Settings::IsPersistent());
        // Writes still succeed and can be read back in the same run; they are just not persistent.
        EXPECT_TRUE(Settings::SetFloat("AudioVolume", 0.5f));
        EXPECT_FLOAT_EQ(Settings::GetFloat("AudioVolume"), 0.5f);
        Settings::Close();
        // Another program's file is left as it was, never overwritten.
        EXPECT_TRUE(!before || ReadTextFile(db) == before);
    }
}

TEST_F(SettingsTest, AReadOnlyFileIsNotUsedAsIfItWereWritable) {
    // Permission bits do not stop root from writing, so the file would not be read-only in
    // practice.
    if (::geteuid() == 0) GTEST_SKIP() << "root can write any file";
    ASSERT_TRUE(Settings::SetInt("a", 1));
    // Closed first, since a mode change does not affect a file that is already open.
    Settings::Close();
    fs::permissions(db, fs::perms::owner_read);
    LogCapture log;
    EXPECT_FALSE(Settings::Open(db));
    EXPECT_TRUE(log.Contains("read-only")) << log.All();
    // Succeeds in memory even though the file cannot take the new value.
    EXPECT_TRUE(Settings::SetInt("a", 2));
    EXPECT_EQ(Settings::GetInt("a"), 2);
}
