// The store's receive handler on real files: chunks land in order across its re-opens, and
// a file that cannot be written stops the transfer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "StoreFixture.h"
#include "store/DownloadHandlerFileCustom.h"

namespace lv::test {
namespace {

const uint8_t* Bytes(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

TEST(DownloadHandlerFileCustomTest, ChunksAreAppendedInOrderOverALeftoverFile) {
    TempDir tmp;
    const fs::path part = tmp / "part";
    Write(part, "left by an earlier run");
    DownloadHandlerFileCustom handler(part.string());
    EXPECT_FALSE(fs::exists(part));

    // Big enough that one write may not take it all at once.
    const std::string big(3u << 20, 'b');
    const std::vector<std::string> chunks = {"first ", big, std::string(1, '\0'), "last"};
    handler.ReceiveContentLength(6 + big.size() + 1 + 4);
    std::string expected;
    for (const auto& c : chunks) {
        ASSERT_TRUE(handler.ReceiveData(Bytes(c), c.size()));
        expected += c;
    }
    handler.Complete();
    EXPECT_FALSE(handler.WriteFailed());
    EXPECT_EQ(handler.ReceivedBytes(), expected.size());
    EXPECT_EQ(handler.Progress(), 1.f);
    EXPECT_EQ(Read(part), expected);
}

TEST(DownloadHandlerFileCustomTest, AFileThatCannotBeOpenedStopsTheTransfer) {
    TempDir tmp;
    Write(tmp / "notADir", "x");
    DownloadHandlerFileCustom handler((tmp / "notADir" / "part").string());
    const std::string chunk = "data";
    EXPECT_FALSE(handler.ReceiveData(Bytes(chunk), chunk.size()));
    EXPECT_TRUE(handler.WriteFailed());
}

}  // namespace
}  // namespace lv::test
