// The store's disk worker: writes in order off the main thread, and a write that fails there
// still fails the transfer with nothing replaced.
#include "store/StoreWriter.h"

#include <signal.h>
#include <sys/resource.h>

#include <gtest/gtest.h>

#include <optional>

#include "platform/engine/Component.h"
#include "platform/http/LoopbackServer.h"
#include "store/StoreFixture.h"

using namespace lv;
using namespace lv::test;

namespace {

class Host : public Component {};

// The 200 chunks have different texts, "0," up to "199,", so a lost, repeated or swapped write
// changes the file's content.
TEST(StoreWriter, ChunksThenJobsRunInTheOrderTheyWereQueued) {
    Engine::Reset();
    TempDir tmp;
    std::error_code ec;
    auto file = StoreWriter::File::Create((tmp / "f").string(), ec);
    ASSERT_TRUE(file) << ec.message();
    std::string expected;
    for (int i = 0; i < 200; ++i) {
        const std::string chunk = std::to_string(i) + ",";
        expected += chunk;
        // The pointer is good only for this pass, because chunk is destroyed at its end.
        StoreWriter::Append(file, reinterpret_cast<const uint8_t*>(chunk.data()), chunk.size());
    }
    std::optional<std::string> seen;
    // This job reads the file while the writer still holds it open, so it finds the full text only
    // if every chunk queued earlier has been written through.
    StoreWriter::Then([&] { seen = Read(tmp / "f"); return std::error_code(); }, {});
    std::optional<std::error_code> answer;
    // An empty job with an answer serves as a marker: once it is answered, the job before it has
    // finished and seen can be read.
    StoreWriter::Then({}, [&](std::error_code e) { answer = e; });
    EXPECT_FALSE(answer) << "answers come through the dispatch queue";
    ASSERT_TRUE(Engine::RunUntil([&] { return answer.has_value(); }, 10));
    EXPECT_EQ(seen, expected);
    EXPECT_FALSE(StoreWriter::Busy());
    // The file is created new: one already there is not reused.
    std::error_code again;
    EXPECT_FALSE(StoreWriter::File::Create((tmp / "f").string(), again));
    EXPECT_TRUE(again);
}

class StoreWriterDownload : public StoreFixture {
protected:
    void SetUp() override {
        StoreFixture::SetUp();
        // The routes are registered before the server starts. The body is 3 MiB, three times the
        // file size limit set in the test, so the failure comes partway through the media.
        server.server.Get("/big", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(3 << 20, 'n'), "application/octet-stream");
        });
        server.server.Get("/thumb", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("new thumb", "image/jpeg");
        });
        ASSERT_TRUE(server.Start());
    }
    void TearDown() override {
        // The engine is reset first, so the store is gone before its server stops.
        StoreFixture::TearDown();
        server.Stop();
    }
    LoopbackServer server;
};

TEST_F(StoreWriterDownload, AWriteThatFailsOnTheWorkerFailsTheTransferAndReplacesNothing) {
    Content item = Item("big", ContentType::Video, 7);
    item.Url = server.Url("/big");
    item.ThumbnailUrl = server.Url("/thumb");
    Install(item, "old data", "old thumb", "5");
    // Files of this process may not grow past 1 MiB while it runs: the worker's write fails
    // (EFBIG) the way a full disk would.
    rlimit saved{};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    // By default this signal ends the process. Ignoring it lets the write return an error instead.
    const auto previous = ::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Only the soft limit is lowered, as raising it again up to the unchanged hard limit needs no
    // privilege.
    small.rlim_cur = 1 << 20;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    std::optional<DownloadFailure> failure;
    bool done = false;
    store->DownloadContent(item, {}, {}, [&] { done = true; }, [&](DownloadFailure f) { failure = f; });
    // The result is kept and asserted after the limit and signal handler are restored, because a
    // failing ASSERT leaves the function at once.
    const bool ended = Engine::RunUntil([&] { return failure.has_value() || done; }, 30);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    ::signal(SIGXFSZ, previous);
    ASSERT_TRUE(ended);
    EXPECT_FALSE(done);
    EXPECT_EQ(failure, DownloadFailure::Storage);
    const fs::path dir = ContentDownloader::ContentPath(item);
    EXPECT_EQ(Read(dir / "data.txt"), "old data");
    // Version 5 instead of the requested 7 shows that the old item is still complete and
    // installed.
    EXPECT_EQ(ContentDownloader::GetLocalVersion(item), 5);
    EXPECT_FALSE(fs::exists(dir / "part"));
}

}  // namespace
