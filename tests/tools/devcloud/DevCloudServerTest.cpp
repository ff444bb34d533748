#include "devcloud/BoundedTaskQueue.h"
#include "devcloud/DevCloud.h"
#include "tools/devcloud/TempDir.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <vector>

namespace lv::devcloud {
namespace {

using testing::TempDir;

// Runs `fn` on its own thread and waits at most `seconds` for it. A call still running then
// cannot be reclaimed safely, so the process ends at once instead of hanging the suite.
template <class Fn> void FinishesWithin(double seconds, const char* what, Fn fn) {
    auto done = std::async(std::launch::async, fn);
    if (done.wait_for(std::chrono::duration<double>(seconds)) == std::future_status::ready) return done.get();
    std::fprintf(stderr, "%s did not return within %.1f s\n", what, seconds);
    std::fflush(stderr);
    std::abort();
}

struct DevCloudServerStop : ::testing::Test {
    TempDir dir;
    std::unique_ptr<DevCloud> cloud;

    void SetUp() override {
        DevCloudOptions options;
        options.dataDir = dir.Path();
        options.apiKeys = {"test-api-key"};
        options.hashStrength = HashStrength::Minimal;
        cloud = std::make_unique<DevCloud>(std::move(options));
    }
};

TEST_F(DevCloudServerStop, StopRightAfterStartReturns) {
    // Stopping before the serving thread listened used to leave it accepting forever.
    for (int i = 0; i < 25; ++i) {
        auto server = std::make_unique<DevCloudServer>(*cloud);
        ASSERT_GT(server->Port(), 0);
        FinishesWithin(3, "Stop right after construction", [&] { server->Stop(); });
        server->Stop();  // a second Stop does nothing
        FinishesWithin(3, "destruction after Stop", [&] { server.reset(); });
    }
    // The destructor alone stops it too.
    for (int i = 0; i < 5; ++i) {
        auto server = std::make_unique<DevCloudServer>(*cloud);
        FinishesWithin(3, "destruction right after construction", [&] { server.reset(); });
    }
}

TEST_F(DevCloudServerStop, StopIsNotHeldByAnIdleClientConnection) {
    DevCloudServer server(*cloud);
    httplib::Client client("127.0.0.1", server.Port());
    client.set_keep_alive(true);
    client.set_read_timeout(10, 0);
    const auto r = client.Get("/demo/open/.json");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 200);
    // An idle kept-alive connection would hold Stop for the whole keep-alive time.
    FinishesWithin(3, "Stop with an idle client connection", [&] { server.Stop(); });
}

// A connection to 127.0.0.1:port that sends `start` and then nothing more.
int HalfOpen(int port, const std::string& start) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        (!start.empty() && ::send(fd, start.data(), start.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(start.size()))) {
        ::close(fd);
        return -1;
    }
    return fd;
}

TEST_F(DevCloudServerStop, HalfOpenConnectionsDoNotStallANormalRequest) {
    DevCloudServer server(*cloud);
    // 40 clients that connect and stall, some before the request line ends.
    std::vector<int> stalled;
    for (int i = 0; i < 40; ++i) {
        const int fd = HalfOpen(server.Port(), i % 2 ? "GET /demo/x/.json HTTP/1.1\r\nHost: 127" : "");
        ASSERT_GE(fd, 0);
        stalled.push_back(fd);
    }
    httplib::Client client("127.0.0.1", server.Port());
    // Well below the time the stalled clients would hold the workers without a limit.
    client.set_connection_timeout(3, 0);
    client.set_read_timeout(3, 0);
    const auto r = client.Get("/demo/open/.json");
    for (const int fd : stalled) ::close(fd);
    ASSERT_TRUE(r) << httplib::to_string(r.error());
    EXPECT_EQ(r->status, 200);
    EXPECT_EQ(r->body, "null");
}

TEST(BoundedTaskQueue, TheAcceptingSideWaitsWhileTheQueueIsFull) {
    BoundedTaskQueue queue(1, 1);
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<int> ran{0};
    std::promise<void> started;
    queue.enqueue([&] {
        started.set_value();
        released.wait();
        ++ran;
    });
    started.get_future().wait();  // the one worker is busy
    queue.enqueue([&] { ++ran; });  // fills the queue
    auto third = std::async(std::launch::async, [&] { queue.enqueue([&] { ++ran; }); });
    EXPECT_EQ(third.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout);
    EXPECT_EQ(queue.Queued(), 1u);
    release.set_value();
    FinishesWithin(5, "enqueue once there is room", [&] { third.get(); });
    queue.shutdown();
    EXPECT_EQ(ran.load(), 3);
}

}  // namespace
}  // namespace lv::devcloud
