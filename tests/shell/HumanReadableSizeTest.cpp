/*
 * Checks text helpers with tables of inputs and exact outputs: byte counts as short sizes, the
 * list of size suffixes, and file paths as URIs.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string_view>
#include <utility>

#include "shell/Common.h"

using namespace lv;

// The unit is fixed before rounding, so 1048575 bytes, or 1023.999 KB, shows as 1024 KB and not 1
// MB. The smallest int64 is included because its magnitude does not fit in an int64.
TEST(HumanReadableSize, ChoosesThePowerBeforeRoundingHalfToEven) {
    const std::pair<int64_t, std::string_view> cases[] = {
        {0, "0 B"},
        {1, "1 B"},
        {500, "500 B"},
        {1023, "1023 B"},
        {1024, "1 KB"},
        {1536, "1.5 KB"},
        {1280, "1.2 KB"},  // 1.25 → even neighbour
        {1792, "1.8 KB"},  // 1.75 → even neighbour
        {1126, "1.1 KB"},
        {1048575, "1024 KB"},
        {1048576, "1 MB"},
        {-2048, "-2 KB"},
        {-1, "-1 B"},
        {int64_t{5} << 40, "5 TB"},
        {int64_t{3} << 50, "3 PB"},
        {std::numeric_limits<int64_t>::max(), "8 EB"},
        {std::numeric_limits<int64_t>::min(), "-8 EB"},
    };
    for (const auto& [bytes, text] : cases) EXPECT_EQ(Common::HumanReadableSize(bytes), text) << bytes;
}

TEST(SizeSuffixes, AreThePowersOf1024) {
    ASSERT_EQ(Common::SizeSuffixes.size(), 7u);
    EXPECT_EQ(Common::SizeSuffixes[0], "B");
    EXPECT_EQ(Common::SizeSuffixes[3], "GB");
    EXPECT_EQ(Common::SizeSuffixes[6], "EB");
}

// The prefix already ends in three slashes, so an absolute path gives four. Slashes between
// segments stay, while a percent sign itself becomes %25.
TEST(MakeLocalUri, PrefixesTheFileSchemeAndEncodesEachSegment) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"/data/content/0/a/data.txt", "file:////data/content/0/a/data.txt"},
        {"tmp/x.jpg", "file:///tmp/x.jpg"},
        {"/a b/c#1?.txt", "file:////a%20b/c%231%3F.txt"},
        {"/100%/x", "file:////100%25/x"},
    };
    for (const auto& [path, uri] : cases) EXPECT_EQ(Common::MakeLocalUri(path), uri) << path;
}
