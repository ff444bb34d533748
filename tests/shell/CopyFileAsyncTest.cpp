/*
 * Exercises an asynchronous file copy against real files in a scratch folder. Each test writes its
 * sources there and starts a copy; most then pass the returned future to one helper that waits and
 * turns the result into an error code. That lets success, a missing source and an occupied
 * destination be compared in the same way. The failure tests also look at the disk afterwards,
 * because a failed copy must neither leave a new file nor alter an old one.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "shell/Common.h"

using namespace lv;
namespace fs = std::filesystem;

namespace {
std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    // A missing or empty file gives an empty string here, since nothing is extracted from the
    // buffer. A caller can't tell the two apart by the result.
    s << in.rdbuf();
    return s.str();
}
// The temporary stream closes at the end of the statement, so the text is on disk before a copy
// starts.
void WriteFile(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

class CopyFileAsyncTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running at the same time out of each other's
        // folders.
        dir = fs::temp_directory_path() / ("lv_shell_copy_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    // The error the task failed with (none when it succeeded).
    static std::error_code Outcome(std::future<void> task) {
        // The bounded wait turns a stuck copy into a timed_out result, where get() alone would
        // block the whole run.
        if (task.wait_for(std::chrono::seconds(10)) != std::future_status::ready) return std::make_error_code(std::errc::timed_out);
        try {
            task.get();
            return {};
        } catch (const fs::filesystem_error& e) {
            return e.code();
        }
    }
    fs::path dir;
};
}  // namespace

TEST_F(CopyFileAsyncTest, CopiesEveryByteIntoANewFile) {
    std::string content;
    for (int i = 0; i < 10000; ++i) content += static_cast<char>(i * 7 % 256);  // more than one buffer, NULs included
    const std::pair<std::string, std::string> cases[] = {{"big.bin", content}, {"empty.bin", ""}, {"small.txt", "abc"}};
    for (const auto& [name, text] : cases) {
        WriteFile(dir / name, text);
        EXPECT_FALSE(Outcome(Common::CopyFileAsync((dir / name).string(), (dir / (name + ".copy")).string()))) << name;
        EXPECT_EQ(ReadFile(dir / (name + ".copy")), text) << name;
    }
}

TEST_F(CopyFileAsyncTest, MissingSourceFailsAndCreatesNothing) {
    EXPECT_EQ(Outcome(Common::CopyFileAsync((dir / "nope").string(), (dir / "dest").string())),
              std::make_error_code(std::errc::no_such_file_or_directory));
    EXPECT_FALSE(fs::exists(dir / "dest"));
}

TEST_F(CopyFileAsyncTest, ExistingDestinationFailsAndIsLeftAlone) {
    WriteFile(dir / "src", "new");
    WriteFile(dir / "dest", "precious");
    EXPECT_EQ(Outcome(Common::CopyFileAsync((dir / "src").string(), (dir / "dest").string())),
              std::make_error_code(std::errc::file_exists));
    EXPECT_EQ(ReadFile(dir / "dest"), "precious");
    // A link in the way counts as existing too; its target is not written through it.
    fs::create_symlink(dir / "elsewhere", dir / "link");
    EXPECT_EQ(Outcome(Common::CopyFileAsync((dir / "src").string(), (dir / "link").string())),
              std::make_error_code(std::errc::file_exists));
    EXPECT_FALSE(fs::exists(dir / "elsewhere"));
}

TEST_F(CopyFileAsyncTest, ASourceThatCannotBeReadLeavesNoHalfCopy) {
    fs::create_directories(dir / "folder");  // opens, but reading fails
    EXPECT_TRUE(Outcome(Common::CopyFileAsync((dir / "folder").string(), (dir / "dest").string())));
    EXPECT_FALSE(fs::exists(dir / "dest"));
}

TEST_F(CopyFileAsyncTest, DroppingTheTaskDoesNotWaitForTheCopy) {
    WriteFile(dir / "src", "abc");
    (void)Common::CopyFileAsync((dir / "src").string(), (dir / "dest").string());
    // With no future left to wait on, the test polls for up to 1000 × 5 ms, about 5 seconds.
    // ReadFile returns an empty string until the destination appears, so the loop simply goes on.
    for (int i = 0; i < 1000 && ReadFile(dir / "dest") != "abc"; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(ReadFile(dir / "dest"), "abc");
}
