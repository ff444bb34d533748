/*
 * Checks that ProtectedStorage keeps named values encrypted on disk and gives them back only when
 * file, name and key all match. Each test points the data folder at a temporary directory, stores
 * values through the public calls, then reads or overwrites the sealed files and the key file
 * directly. Bad data must read as no value with a log entry that does not reveal the content. The
 * last test forks several processes to check that they agree on one key.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "platform/engine/Log.h"
#include "platform/fs/Files.h"
#include "platform/fs/Paths.h"
#include "platform/fs/TempDir.h"
#include "platform/settings/ProtectedStorage.h"

using namespace lv;
namespace fs = std::filesystem;

namespace {

// The tests search the sealed bytes and the log for "secret-token" and "localId" from this text,
// so it has to keep containing them.
const std::string kAnswer = R"({"localId":"u1","email":"a@b.c","idToken":"eyJ-secret-token","refreshToken":"r-9"})";

class ProtectedStorageTest : public ::testing::Test {
protected:
    void SetUp() override {
        Paths::Reset();
        // Has to come before the first storage call, since the key file and the values are placed
        // below this folder.
        Paths::SetDataDir(tmp / "data");
    }
    void TearDown() override { Paths::Reset(); }
    // Returns the raw bytes on disk, not the decrypted value, or an empty string if the file
    // cannot be read.
    std::string Sealed(const char* name) { return ReadTextFile(ProtectedStorage::ValueFile(name)).value_or(""); }
    test::TempDir tmp;
};

}  // namespace

TEST_F(ProtectedStorageTest, StoresEncryptedOwnerOnlyAndReadsBack) {
    // The explicit length 8 keeps the bytes after the embedded NUL. The empty string must come
    // back as an empty value, which differs from the nullopt of a missing one.
    const std::string values[] = {kAnswer, "", std::string("bin\0ary\xff", 8), std::string(100000, 'z')};
    for (const auto& v : values) {
        ASSERT_TRUE(ProtectedStorage::Store("UsersData", v));
        EXPECT_EQ(ProtectedStorage::Load("UsersData"), v);
    }
    ASSERT_TRUE(ProtectedStorage::Store("UsersData", kAnswer));
    const std::string first = Sealed("UsersData");
    EXPECT_EQ(first.find("secret-token"), std::string::npos);
    EXPECT_EQ(first.find("localId"), std::string::npos);
    // A fresh nonce per write: the same text never seals to the same bytes.
    ASSERT_TRUE(ProtectedStorage::Store("UsersData", kAnswer));
    EXPECT_NE(Sealed("UsersData"), first);

    EXPECT_EQ(test::FileMode(ProtectedStorage::KeyFile()), 0600u);
    EXPECT_EQ(fs::file_size(ProtectedStorage::KeyFile()), 32u);
    EXPECT_EQ(test::FileMode(ProtectedStorage::ValueFile("UsersData")), 0600u);
    EXPECT_EQ(test::FileMode(ProtectedStorage::ValueFile("UsersData").parent_path()), 0700u);
    EXPECT_EQ(ProtectedStorage::KeyFile(), tmp / "data" / ".key");
}

TEST_F(ProtectedStorageTest, EraseAndMissingValues) {
    EXPECT_EQ(ProtectedStorage::Load("UsersData"), std::nullopt);
    ASSERT_TRUE(ProtectedStorage::Store("UsersData", kAnswer));
    ASSERT_TRUE(ProtectedStorage::Store("Other", "kept"));
    EXPECT_TRUE(ProtectedStorage::Erase("UsersData"));
    EXPECT_EQ(ProtectedStorage::Load("UsersData"), std::nullopt);
    // Erasing a value that is already gone counts as success.
    EXPECT_TRUE(ProtectedStorage::Erase("UsersData"));
    EXPECT_EQ(ProtectedStorage::Load("Other"), "kept");
}

TEST_F(ProtectedStorageTest, DamagedOrForeignDataReadsAsNone) {
    ASSERT_TRUE(ProtectedStorage::Store("UsersData", kAnswer));
    const std::string good = Sealed("UsersData");
    // Sealing adds at least 45 bytes to the text. The cases below rely on this layout: a 5-byte
    // header, 24 bytes of nonce and 16 of tag, then the body.
    ASSERT_GT(good.size(), 45u + kAnswer.size() - 1);
    // Changes a single bit, the smallest damage that must be noticed wherever it falls.
    auto flip = [&](size_t at) {
        std::string s = good;
        s[at] ^= 0x01;
        return s;
    };
    // Offsets 0 and 4 lie in the header, 10 in the nonce (5 to 28) and 30 in the tag (29 to 44).
    // "no tag" stops one byte before the tag is complete.
    const std::pair<const char*, std::string> cases[] = {
        {"magic", flip(0)},
        {"version", flip(4)},
        {"nonce", flip(10)},
        {"tag", flip(30)},
        {"body", flip(good.size() - 1)},
        {"empty", ""},
        {"header only", good.substr(0, 5)},
        {"no tag", good.substr(0, 5 + 24 + 15)},
        {"cut", good.substr(0, good.size() - 1)},
        {"extra byte", good + "x"},
        {"plain text", kAnswer},
    };
    for (const auto& [what, bytes] : cases) {
        // WriteFileAtomic returns a value that tests false on success, hence ASSERT_FALSE.
        ASSERT_FALSE(WriteFileAtomic(ProtectedStorage::ValueFile("UsersData"), bytes, 0600));
        LogCapture log;
        EXPECT_EQ(ProtectedStorage::Load("UsersData"), std::nullopt) << what;
        EXPECT_TRUE(log.Contains("\"UsersData\"")) << what << ": " << log.All();
        EXPECT_FALSE(log.Contains("secret-token")) << what;
    }
    // A value sealed for one name does not open under another.
    ASSERT_TRUE(ProtectedStorage::Store("Other", "x"));
    ASSERT_FALSE(WriteFileAtomic(ProtectedStorage::ValueFile("Other"), good, 0600));
    EXPECT_EQ(ProtectedStorage::Load("Other"), std::nullopt);
    // Nor under another key.
    ASSERT_FALSE(WriteFileAtomic(ProtectedStorage::ValueFile("UsersData"), good, 0600));
    ASSERT_FALSE(WriteFileAtomic(ProtectedStorage::KeyFile(), std::string(32, 'k'), 0600));
    EXPECT_EQ(ProtectedStorage::Load("UsersData"), std::nullopt);
}

TEST_F(ProtectedStorageTest, KeyFileOpenToOthersIsRestricted) {
    ASSERT_TRUE(ProtectedStorage::Store("UsersData", kAnswer));
    // Loose permissions are repaired rather than refused: Load still returns the value, sets the
    // mode back to 0600 and logs a warning.
    fs::permissions(ProtectedStorage::KeyFile(), fs::perms(0644));
    LogCapture log;
    EXPECT_EQ(ProtectedStorage::Load("UsersData"), kAnswer);
    EXPECT_EQ(test::FileMode(ProtectedStorage::KeyFile()), 0600u);
    EXPECT_TRUE(log.Contains("readable by others")) << log.All();
}

TEST_F(ProtectedStorageTest, KeyFileThatIsALinkIsRefused) {
    // The link's target has the right length for a key, so the refusal can only come from the link
    // itself. The last check shows that the target was not written through the link.
    ASSERT_FALSE(WriteFileAtomic(tmp / "elsewhere", std::string(32, 'k'), 0600));
    fs::create_directories(tmp / "data");
    fs::create_symlink(tmp / "elsewhere", ProtectedStorage::KeyFile());
    LogCapture log;
    EXPECT_FALSE(ProtectedStorage::Store("UsersData", kAnswer));
    EXPECT_TRUE(log.Contains("symbolic link")) << log.All();
    EXPECT_EQ(ReadTextFile(tmp / "elsewhere"), std::string(32, 'k'));
}

TEST_F(ProtectedStorageTest, DamagedKeyIsReplacedOnTheNextStore) {
    ASSERT_TRUE(ProtectedStorage::Store("UsersData", kAnswer));
    ASSERT_FALSE(WriteFileAtomic(ProtectedStorage::KeyFile(), "short", 0600));
    {
        LogCapture log;
        EXPECT_EQ(ProtectedStorage::Load("UsersData"), std::nullopt);
        EXPECT_TRUE(log.Contains("damaged")) << log.All();
        EXPECT_EQ(ReadTextFile(ProtectedStorage::KeyFile()), "short");  // reading never rewrites the key
    }
    // Store, unlike Load, may replace a damaged key. The value sealed under the old key is
    // overwritten here as well, so the name is readable again.
    ASSERT_TRUE(ProtectedStorage::Store("UsersData", "again"));
    EXPECT_EQ(fs::file_size(ProtectedStorage::KeyFile()), 32u);
    EXPECT_EQ(ProtectedStorage::Load("UsersData"), "again");
}

TEST_F(ProtectedStorageTest, NamesThatWouldLeaveTheFolderAreRefused) {
    // All three calls must refuse each name and log it, including the empty one, which would name
    // no file.
    for (const char* name : {"", ".", "..", "../.key", "a/b"}) {
        LogCapture log;
        EXPECT_FALSE(ProtectedStorage::Store(name, "x")) << name;
        EXPECT_EQ(ProtectedStorage::Load(name), std::nullopt) << name;
        EXPECT_FALSE(ProtectedStorage::Erase(name)) << name;
        EXPECT_TRUE(log.Contains("refusing")) << name;
    }
    EXPECT_FALSE(fs::exists(tmp / "data" / "b"));
}

// Processes that start together with no key yet must end up sealing under one shared key.
TEST_F(ProtectedStorageTest, ConcurrentFirstStoresAgreeOnOneKey) {
    constexpr int kWriters = 4;
    // The pipe is a starting gate. Children block reading it, and when the parent closes its ends
    // they see end of file together. Each child closes its own write end first, since an open one
    // would keep end of file from arriving.
    int go[2];
    ASSERT_EQ(::pipe(go), 0);
    pid_t children[kWriters];
    for (int i = 0; i < kWriters; ++i) {
        children[i] = ::fork();
        ASSERT_GE(children[i], 0);
        if (children[i] == 0) {
            ::close(go[1]);
            ::alarm(60);
            char c;
            // End of file makes read return 0; anything else is an error. Children leave through
            // _exit so that they never run the fixture's teardown or the rest of the test program.
            if (::read(go[0], &c, 1) != 0) ::_exit(2);  // wait until the parent lets all go at once
            ::_exit(ProtectedStorage::Store("v" + std::to_string(i), "value " + std::to_string(i)) ? 0 : 1);
        }
    }
    ::close(go[0]);
    ::close(go[1]);
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    // The parent reads all values with the one key file that remains. A child that had sealed
    // under a key of its own would show up here as a missing value.
    for (int i = 0; i < kWriters; ++i)
        EXPECT_EQ(ProtectedStorage::Load("v" + std::to_string(i)), "value " + std::to_string(i)) << i;
    // The prefix ends in a dot, so it matches temporary files beside the key but not ".key"
    // itself.
    size_t leftovers = 0;
    for (const auto& e : fs::directory_iterator(tmp / "data"))
        if (e.path().filename().string().rfind(".key.", 0) == 0) ++leftovers;
    EXPECT_EQ(leftovers, 0u);
}
