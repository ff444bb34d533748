#include "devcloud/DevCloud.h"
#include "tools/devcloud/TempDir.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <gtest/gtest.h>
#include <httplib.h>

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

}  // namespace
}  // namespace lv::devcloud
