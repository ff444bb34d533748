// A fast transfer takes a bounded share of each frame, and a handler that cannot take more
// holds the transfer back without losing a byte.
#include <gtest/gtest.h>

#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/Time.h"
#include "platform/http/DownloadHandler.h"
#include "platform/http/HttpClient.h"
#include "platform/http/HttpRequest.h"
#include "platform/http/LoopbackServer.h"

using namespace lv;
using lv::test::LoopbackServer;

namespace {

// Letter i is 13 * i modulo 26 steps after 'a': index 0 gives 'a', 1 gives 'n', 2 gives 'a' again.
// Comparing with the whole string checks the length as well.
std::string Pattern(size_t n) {
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>('a' + (i * 13) % 26);
    return s;
}

// Gathers the body in memory; the test flips ready to play a consumer that is full.
struct Collector : DownloadHandler {
    std::string body;
    bool ready = true;
    bool ReceiveData(const uint8_t* data, size_t size) override {
        body.append(reinterpret_cast<const char*>(data), size);
        return true;
    }
    bool Ready() const override { return ready; }
};

class BackpressureTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Reset();
        Time::UseSimulated(1.f / 72.f);
        // Runs on a server thread; body is const, so it is read there without a lock.
        srv.server.Get("/big", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content(body, "application/octet-stream");
        });
        ASSERT_TRUE(srv.Start());
    }
    void TearDown() override {
        // The client side ends first, so no transfer is still reading when the server stops.
        Engine::Reset();
        srv.Stop();
    }
    LoopbackServer srv;
    const std::string body = Pattern(24 << 20);
};

TEST_F(BackpressureTest, APumpHandsOverABoundedShareOfAFastTransfer) {
    auto handler = std::make_shared<Collector>();
    auto request = HttpRequest::Get(srv.Url("/big"));
    request->SetDownloadHandler(handler);
    request->Send();
    size_t largest = 0, pumps = 0;
    // The cap on pumps turns a stalled transfer into a failed check below instead of an endless
    // loop.
    while (!request->IsDone() && pumps < 100000) {
        const size_t before = handler->body.size();
        HttpClient::Pump();
        // The growth of the body during one pump is the share that pump handed over.
        largest = std::max(largest, handler->body.size() - before);
        ++pumps;
    }
    ASSERT_EQ(request->Result(), HttpResult::Success) << request->Error();
    // Compared as a plain truth value, so a failure does not print 24 MiB twice.
    EXPECT_TRUE(handler->body == body);
    // A few megabytes at most per pump, not the whole loopback-fast body at once.
    EXPECT_LE(largest, size_t{8} << 20);
    // Even at the full 8 MiB per pump, 24 MiB would need three.
    EXPECT_GT(pumps, 3u);
}

TEST_F(BackpressureTest, AHandlerThatIsNotReadyHoldsTheTransferBackAndLosesNothing) {
    auto handler = std::make_shared<Collector>();
    auto request = HttpRequest::Get(srv.Url("/big"));
    request->SetDownloadHandler(handler);
    request->Send();
    // Also stops when the request ends early, so a failed transfer does not use up the whole wait.
    ASSERT_TRUE(Engine::RunUntil([&] { return !handler->body.empty() || request->IsDone(); }, 10));
    handler->ready = false;
    // Held: nothing more arrives, and the transfer does not end, however long it waits.
    const size_t held = handler->body.size();
    for (int i = 0; i < 200; ++i) Engine::Frame();
    EXPECT_EQ(handler->body.size(), held);
    EXPECT_FALSE(request->IsDone());
    handler->ready = true;
    ASSERT_TRUE(Engine::RunUntil([&] { return request->IsDone(); }, 30));
    EXPECT_EQ(request->Result(), HttpResult::Success) << request->Error();
    EXPECT_TRUE(handler->body == body);
}

}  // namespace
