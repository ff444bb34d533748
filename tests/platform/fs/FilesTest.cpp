/*
 * Runs the file helpers against real files in a fresh folder per test. The write and move helpers
 * return something that tests true on failure, so ASSERT_FALSE on them demands success and
 * EXPECT_TRUE demands an error. Outcomes are checked from the disk afterwards: contents through
 * ReadTextFile, stray files through EntriesIn, permissions through the mode bits. The failure
 * tests also check that whatever stood at the target before is still whole.
 */
#include <gtest/gtest.h>
#include <sys/statvfs.h>

#include <fstream>
#include <string>

#include "platform/fs/Files.h"
#include "platform/fs/TempDir.h"

using namespace lv;
namespace fs = std::filesystem;

namespace {

// Counts direct entries only, hidden ones included; the iterator does not descend and skips "."
// and "..", so a leftover temporary file raises the count by one.
size_t EntriesIn(const fs::path& dir) {
    size_t n = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir)) ++n;
    return n;
}

}  // namespace

TEST(Files, WriteAtomicReplacesContentAndLeavesNoTemporaryFile) {
    test::TempDir tmp;
    const fs::path file = tmp / "sub" / "dir" / "data.txt";
    // The length is given because the text holds a zero byte; without it the string would end
    // after "a".
    const std::string binary("a\0b\xff\n", 5);
    // The first text is longer than the five bytes that follow, so an overwrite in place would
    // leave a visible tail. The parent folders do not exist yet and must be made by the write.
    ASSERT_FALSE(WriteFileAtomic(file, "first version, longer than the next"));
    ASSERT_FALSE(WriteFileAtomic(file, binary));
    EXPECT_EQ(ReadTextFile(file), binary);
    ASSERT_FALSE(WriteFileAtomic(file, ""));
    EXPECT_EQ(ReadTextFile(file), "");
    EXPECT_EQ(EntriesIn(file.parent_path()), 1u);
}

TEST(Files, WriteAtomicAppliesTheModeEvenOverAWiderFile) {
    test::TempDir tmp;
    const fs::path file = tmp / "secret";
    std::ofstream(file) << "old";
    // Set explicitly, since the mode of a file made by ofstream depends on the umask.
    fs::permissions(file, fs::perms(0666));
    ASSERT_FALSE(WriteFileAtomic(file, "new", 0600));
    EXPECT_EQ(test::FileMode(file), 0600u);
    ASSERT_FALSE(WriteFileAtomic(tmp / "plain", "x"));
    // Only the owner's read and write bits are checked when no mode is passed.
    EXPECT_EQ(test::FileMode(tmp / "plain") & 0600u, 0600u);
}

TEST(Files, FailedWriteReportsAndKeepsTheOldFile) {
    test::TempDir tmp;
    const fs::path file = tmp / "keep.txt";
    ASSERT_FALSE(WriteFileAtomic(file, "precious"));
    // A folder in the way of the target: the rename fails after the data was written.
    fs::create_directories(tmp / "dir-target" / "child");
    EXPECT_TRUE(WriteFileAtomic(tmp / "dir-target", "x"));
    // The two are keep.txt and dir-target; child lies one level down and is not counted.
    EXPECT_EQ(EntriesIn(tmp.Path()), 2u);  // no temporary file left behind
    // A file where a parent folder should be.
    EXPECT_TRUE(WriteFileAtomic(file / "inner", "x"));
    EXPECT_EQ(ReadTextFile(file), "precious");
}

TEST(Files, ReadReportsMissingFilesAndFolders) {
    test::TempDir tmp;
    std::error_code ec;
    // The same error code object serves both reads, so the second must overwrite what the first
    // left.
    EXPECT_FALSE(ReadTextFile(tmp / "missing", ec));
    EXPECT_EQ(ec, std::errc::no_such_file_or_directory);
    EXPECT_FALSE(ReadTextFile(tmp.Path(), ec));
    EXPECT_EQ(ec, std::errc::is_a_directory);
}

TEST(Files, MoveIntoPlaceReplacesTheTarget) {
    test::TempDir tmp;
    ASSERT_FALSE(WriteFileAtomic(tmp / "part", "complete download"));
    ASSERT_FALSE(WriteFileAtomic(tmp / "data.txt", "old"));
    ASSERT_FALSE(MoveIntoPlace(tmp / "part", tmp / "data.txt"));
    EXPECT_EQ(ReadTextFile(tmp / "data.txt"), "complete download");
    EXPECT_FALSE(fs::exists(tmp / "part"));
    // The source went with the first move, so this one must fail without touching the target.
    EXPECT_TRUE(MoveIntoPlace(tmp / "part", tmp / "data.txt"));
    EXPECT_EQ(ReadTextFile(tmp / "data.txt"), "complete download");
}

TEST(Files, SafePathComponents) {
    // Only the exact names "." and ".." are refused, so "..." passes. The explicit length of 3
    // keeps the zero byte in the name.
    const std::pair<std::string_view, bool> cases[] = {
        {"abc", true},         {"item-12.mp3", true}, {"...", true},        {".hidden", true},
        {"", false},           {".", false},          {"..", false},        {"a/b", false},
        {"/abs", false},       {"../up", false},      {"dir\\file", false}, {std::string_view("a\0b", 3), false},
        {"trailing/", false},
    };
    for (const auto& [name, safe] : cases) EXPECT_EQ(IsSafePathComponent(name), safe) << name;
}

TEST(Files, FreeSpaceOfTheStorageHoldingAPath) {
    test::TempDir tmp;
    struct statvfs st {};
    ASSERT_EQ(::statvfs(tmp.Path().c_str(), &st), 0);
    // Widened before multiplying, so the product is computed in 64 bits; f_bavail is counted in
    // units of f_frsize.
    const auto expected = static_cast<std::uint64_t>(st.f_bavail) * st.f_frsize;
    const auto here = FreeSpaceBytes(tmp.Path());
    ASSERT_TRUE(here);
    // Other processes write meanwhile; the figure must still be of this storage.
    const std::uint64_t slack = 256ull << 20;
    // The values are unsigned, so the smaller is taken from the larger; the other way round would
    // wrap to a huge number.
    EXPECT_LT(*here > expected ? *here - expected : expected - *here, slack);
    // A path that does not exist yet is measured on its nearest existing folder.
    const auto later = FreeSpaceBytes(tmp / "not" / "yet" / "there.bin");
    ASSERT_TRUE(later);
    EXPECT_LT(*later > expected ? *later - expected : expected - *later, slack);
    const auto mib = FreeSpaceMiB(tmp.Path());
    ASSERT_TRUE(mib);
    // The shift binds tighter than the comparison, so both sides are in MiB and the slack becomes
    // 256.
    EXPECT_LT(*mib > expected >> 20 ? *mib - (expected >> 20) : (expected >> 20) - *mib, slack >> 20);
}
