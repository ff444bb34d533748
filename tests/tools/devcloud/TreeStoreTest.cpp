/*
 * Tests the parsing of database addresses and form bodies, and a JSON tree store that keeps one
 * file per project in a folder. The store tests write with Set and read back with Get; where
 * durability matters they open a second store on the same folder, so the answer has to come from
 * disk. Set throws InvalidData for bad input but returns an error when the disk write fails, which
 * is why a successful write reads as ASSERT_FALSE.
 */
#include "devcloud/AtomicFile.h"
#include "devcloud/Routes.h"
#include "devcloud/TreeStore.h"
#include "tools/devcloud/TempDir.h"

#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <thread>

namespace lv::devcloud {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;
using testing::TempDir;

// Sorted because directory iteration has no defined order. Comparing the whole list also shows
// that no temporary file was left behind.
std::vector<std::string> FilesIn(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Keys are compared after percent-decoding, and a decoded key must still be one plain name: a%20b
// becomes "a b", while a%2Fb would bring in a slash and is refused. Invalid means a malformed
// database address; NotDatabase means a path without the .json ending.
TEST(ParseDbTarget, TakesTheProjectFirstAndRefusesKeysThatCouldAddressAnotherNode) {
    using Keys = std::vector<std::string>;
    // Empty segments are dropped, so /demo//a///.json has the one key a, and a plus sign in a path
    // stays a plus. %FF, which is not valid UTF-8, and broken escapes such as %zz and %2 are
    // refused.
    const struct {
        const char* path;
        TargetKind kind;
        const char* project;
        Keys keys;
    } cases[] = {
        {"/demo/user_database/abc/.json", TargetKind::Database, "demo", {"user_database", "abc"}},
        {"/demo/.json", TargetKind::Database, "demo", {}},
        {"/demo.json", TargetKind::Database, "demo", {}},
        {"/demo/a.json", TargetKind::Database, "demo", {"a"}},
        {"/demo//a///.json", TargetKind::Database, "demo", {"a"}},
        {"/demo/a%20b/%C3%A9/.json", TargetKind::Database, "demo", {"a b", "\xC3\xA9"}},
        {"/demo/a+b/.json", TargetKind::Database, "demo", {"a+b"}},
        {"/demo/a%2Fb/.json", TargetKind::Invalid, "", {}},
        {"/demo/user_database/A/../B/.json", TargetKind::Invalid, "", {}},
        {"/demo/%2E%2E/.json", TargetKind::Invalid, "", {}},
        {"/demo/./.json", TargetKind::Invalid, "", {}},
        {"/../.json", TargetKind::Invalid, "", {}},
        {"/de%2Fmo/.json", TargetKind::Invalid, "", {}},
        {"/de.mo/.json", TargetKind::Invalid, "", {}},
        {"/demo/a$b/.json", TargetKind::Invalid, "", {}},
        {"/demo/a#b/.json", TargetKind::Invalid, "", {}},
        {"/demo/a[b]/.json", TargetKind::Invalid, "", {}},
        {"/demo/a%00b/.json", TargetKind::Invalid, "", {}},
        {"/demo/%FF/.json", TargetKind::Invalid, "", {}},
        {"/demo/a%zz/.json", TargetKind::Invalid, "", {}},
        {"/demo/a%2/.json", TargetKind::Invalid, "", {}},
        {"/.json", TargetKind::Invalid, "", {}},
        {"/identitytoolkit/v3/relyingparty/verifyPassword", TargetKind::NotDatabase, "", {}},
        {"/demo/a", TargetKind::NotDatabase, "", {}},
    };
    for (const auto& c : cases) {
        DbTarget t;
        ASSERT_EQ(ParseDbTarget(c.path, t), c.kind) << c.path;
        if (c.kind != TargetKind::Database) continue;
        EXPECT_EQ(t.project, c.project) << c.path;
        EXPECT_EQ(t.keys, c.keys) << c.path;
    }
    // The loop runs kMaxTreeDepth + 1 times, which puts the path one key past the limit.
    std::string deep = "/demo";
    for (std::size_t i = 0; i <= kMaxTreeDepth; ++i) deep += "/k";
    DbTarget t;
    EXPECT_EQ(ParseDbTarget(deep + "/.json", t), TargetKind::Invalid);
}

// Unlike in a path, a plus here means a space. Fields have to be split before they are decoded, or
// the escaped & and = in p+w%2B%26%3D would cut the password short. A name without = gets an empty
// value, and of two equal names the first one wins.
TEST(ParseUrlEncoded, DecodesFormsAsBrowsersSendThem) {
    const auto f = ParseUrlEncoded("Content-Type=application%2Fjson&email=a%40b.c&password=p+w%2B%26%3D&x&=v&key=1&key=2");
    EXPECT_EQ(f.at("Content-Type"), "application/json");
    EXPECT_EQ(f.at("email"), "a@b.c");
    EXPECT_EQ(f.at("password"), "p w+&=");
    EXPECT_EQ(f.at("x"), "");
    EXPECT_EQ(f.at("key"), "1");
}

TEST(TreeStore, ReadsBackWhatWasWrittenAndAnswersNullForMissingNodes) {
    TempDir dir;
    TreeStore store(dir.Path());
    EXPECT_EQ(store.Get("demo", {"user_database", "u1"}), nullptr);
    ASSERT_FALSE(store.Set("demo", {"user_database", "u1"},
                           json{{"email", "a@b.c"}, {"AudioPlaylist", {"m2", "m1"}}, {"n", 1.5}}));
    EXPECT_EQ(store.Get("demo", {"user_database", "u1", "AudioPlaylist"}), json({"m2", "m1"}));
    EXPECT_EQ(store.Get("demo", {"user_database", "u1", "n"}), 1.5);
    EXPECT_EQ(store.Get("demo", {"user_database", "u1", "email", "deeper"}), nullptr);
    EXPECT_EQ(store.Get("demo", {"user_database", "u2"}), nullptr);
    EXPECT_EQ(store.Get("other", {"user_database", "u1"}), nullptr);

    // A write below a leaf replaces the leaf.
    ASSERT_FALSE(store.Set("demo", {"user_database", "u1", "n", "x"}, 2));
    EXPECT_EQ(store.Get("demo", {"user_database", "u1", "n"}), json({{"x", 2}}));
}

// Writing null deletes, and an empty object counts as null. Removing y empties b, then a, then the
// project, so all of them read as null again. Deleting a missing path succeeds without creating
// its parents.
TEST(TreeStore, NullDeletesAndEmptyParentsGoWithIt) {
    TempDir dir;
    TreeStore store(dir.Path());
    ASSERT_FALSE(store.Set("demo", {"a", "b"}, json{{"x", 1}, {"y", 2}}));
    ASSERT_FALSE(store.Set("demo", {"a", "b", "x"}, nullptr));
    EXPECT_EQ(store.Get("demo", {"a"}), json({{"b", {{"y", 2}}}}));
    ASSERT_FALSE(store.Set("demo", {"a", "b", "y"}, json::object()));
    EXPECT_EQ(store.Get("demo", {"a"}), nullptr);
    EXPECT_EQ(store.Get("demo", {}), nullptr);
    ASSERT_FALSE(store.Set("demo", {"never", "there"}, nullptr));
    EXPECT_EQ(store.Get("demo", {}), nullptr);
}

TEST(TreeStore, ArraysComeBackAsArraysWhenMostIndexesAreFilled) {
    // Indexes 0 and 2 fill two of three slots, so the gap becomes null; 0 and 5 fill two of six,
    // so the object stays. A key that is not a plain index, such as 00 or x, also keeps the
    // object.
    const std::pair<json, json> cases[] = {
        {json{{"0", "a"}, {"1", "b"}}, json{"a", "b"}},
        {json{{"0", "a"}, {"2", "c"}}, json{"a", nullptr, "c"}},
        {json{{"0", "a"}, {"5", "f"}}, json{{"0", "a"}, {"5", "f"}}},
        {json{{"00", "a"}, {"1", "b"}}, json{{"00", "a"}, {"1", "b"}}},
        {json{{"0", "a"}, {"x", "b"}}, json{{"0", "a"}, {"x", "b"}}},
    };
    for (const auto& [stored, answer] : cases) EXPECT_EQ(Render(stored), answer) << stored;
    // Nulls inside an array are holes, not members.
    EXPECT_EQ(Normalize(json{1, nullptr, 3}), json({{"0", 1}, {"2", 3}}));
}

TEST(TreeStore, RefusesBadDataAndChangesNothing) {
    TempDir dir;
    TreeStore store(dir.Path());
    ASSERT_FALSE(store.Set("demo", {"a"}, 1));
    EXPECT_THROW(store.Set("demo", {"a"}, json{{"b.c", 1}}), InvalidData);
    EXPECT_THROW(store.Set("demo", {"a"}, json{{"", 1}}), InvalidData);
    EXPECT_THROW(store.Set("demo", {"a"}, json{{"ok", {{"x/y", 1}}}}), InvalidData);
    EXPECT_THROW(store.Set("demo", {".."}, 1), InvalidData);
    // The project name becomes the file name, so this one would otherwise land beside the test
    // folder.
    EXPECT_THROW(store.Set("../escape", {"a"}, 1), InvalidData);
    EXPECT_FALSE(fs::exists(dir.Path().parent_path() / "escape.json"));
    EXPECT_EQ(store.Get("demo", {"a"}), 1);

    EXPECT_THROW(ParseValue("{not json"), InvalidData);
    EXPECT_THROW(ParseValue(std::string(100000, '[') + std::string(100000, ']')), InvalidData);
    json deep = 1;
    // Wraps the leaf in kMaxTreeDepth objects; the key a in the path then puts it one level
    // further down.
    for (std::size_t i = 0; i < kMaxTreeDepth; ++i) deep = json{{"k", deep}};
    EXPECT_THROW(store.Set("demo", {"a"}, deep), InvalidData);
    EXPECT_EQ(store.Get("demo", {"a"}), 1);
    EXPECT_EQ(FilesIn(dir.Path()), std::vector<std::string>{"demo.json"});
}

TEST(TreeStore, SurvivesARestart) {
    TempDir dir;
    {
        // The inner scope destroys this store before the next one opens the folder, so nothing can
        // be answered from its memory.
        TreeStore store(dir.Path());
        ASSERT_FALSE(store.Set("demo", {"user_database", "u1", "AudioPlaylist"}, json{"m1", "m2"}));
        ASSERT_FALSE(store.Set("content", {"Experiences"}, json{{"VideoDict", {{"v", {{"Title", "Sea"}}}}}}));
    }
    TreeStore reopened(dir.Path());
    EXPECT_EQ(reopened.Get("demo", {"user_database", "u1", "AudioPlaylist"}), json({"m1", "m2"}));
    EXPECT_EQ(reopened.Get("content", {"Experiences", "VideoDict", "v", "Title"}), "Sea");
}

// The writers share one project but not their keys, so a Set that worked from a stale tree would
// drop another writer's value. 8 writers with 12 keys each must leave 96 values.
TEST(TreeStore, ConcurrentWritersLoseNothing) {
    TempDir dir;
    {
        TreeStore store(dir.Path());
        std::vector<std::thread> writers;
        for (int t = 0; t < 8; ++t)
            writers.emplace_back([&store, t] {
                for (int i = 0; i < 12; ++i)
                    EXPECT_FALSE(store.Set("demo", {"w" + std::to_string(t), "k" + std::to_string(i)}, i));
            });
        for (auto& w : writers) w.join();
    }
    // A new store reads the file, so this checks what reached the disk.
    const json all = TreeStore(dir.Path()).Get("demo", {});
    ASSERT_EQ(all.size(), 8u);
    for (const auto& [writer, values] : all.items()) EXPECT_EQ(values.size(), 12u) << writer;
}

TEST(TreeStore, AFailedWriteKeepsTheOldFileAndTheOldTree) {
    TempDir dir;
    TreeStore store(dir.Path());
    ASSERT_FALSE(store.Set("demo", {"a"}, "old"));
    const auto before = ReadWholeFile(store.FileOf("demo"));

    // A full disk, as the kernel reports it: files may not grow past 64 bytes.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Writing past the limit raises SIGXFSZ, which by default ends the process. With the signal
    // ignored the write fails with EFBIG instead, an error the store can return.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 64;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const auto error = store.Set("demo", {"a"}, std::string(1000, 'n'));
    // Limit and handler apply to the whole process, so both are restored before an assertion can
    // leave the function early.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(store.Get("demo", {"a"}), "old");
    EXPECT_EQ(ReadWholeFile(store.FileOf("demo")), before);
    EXPECT_EQ(FilesIn(dir.Path()), std::vector<std::string>{"demo.json"});
    EXPECT_EQ(TreeStore(dir.Path()).Get("demo", {"a"}), "old");
}

// A store that took broken JSON for an empty tree could overwrite the data at the next Set. The
// constructor has to throw instead, name the file and leave its bytes alone.
TEST(TreeStore, AnUnreadableFileStopsTheStartAndIsLeftAsItWas) {
    TempDir dir;
    const std::string broken = "{\"a\": 1, \"b\":";
    ASSERT_FALSE(WriteFileAtomically(dir.Path() / "demo.json", broken));
    try {
        TreeStore store(dir.Path());
        FAIL() << "a broken database file was accepted";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("demo.json"), std::string::npos) << e.what();
    }
    EXPECT_EQ(ReadWholeFile(dir.Path() / "demo.json"), broken);
}

}  // namespace
}  // namespace lv::devcloud
