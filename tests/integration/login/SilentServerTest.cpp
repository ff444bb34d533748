// A cloud that accepts connections and never answers: the connection test gives up after
// its time-out, measured on the wall clock too when the app's clock is simulated, so a
// headless run racing ahead does not take a slow answer for no answer.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "data/BuildSettings.h"
#include "data/Endpoint.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Object.h"
#include "platform/engine/Time.h"
#include "platform/http/HttpClient.h"
#include "shell/ConnectionChecker.h"

using namespace lv;

namespace {

// Listens on 127.0.0.1 and never accepts: the kernel completes connections, nobody reads.
class SilentServer {
public:
    SilentServer() {
        _fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(::bind(_fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
        EXPECT_EQ(::listen(_fd, 16), 0);
        socklen_t len = sizeof a;
        ::getsockname(_fd, reinterpret_cast<sockaddr*>(&a), &len);
        _port = ntohs(a.sin_port);
    }
    ~SilentServer() { ::close(_fd); }
    int Port() const { return _port; }

private:
    int _fd = -1;
    int _port = 0;
};

TEST(SilentCloud, TheCheckerCountsNoAnswerAsOfflineAfterFourSecondsOfRealTime) {
    Engine::Reset();
    Time::UseSimulated(1.f / 72.f);
    SilentServer silent;
    BuildSettings s;
    s.FirebaseUrl = "http://127.0.0.1:" + std::to_string(silent.Port()) + "/{0}";
    ASSERT_TRUE(BuildSettings::Use(s));
    Endpoint::Reset();

    Object::Create("Connectivity")->AddComponent<ConnectionChecker>();
    const auto start = std::chrono::steady_clock::now();
    const double simStart = Time::Now();
    while (ConnectionChecker::LastCheckOK && std::chrono::steady_clock::now() - start < std::chrono::seconds(15)) {
        Engine::Frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_FALSE(ConnectionChecker::LastCheckOK);
    EXPECT_TRUE(ConnectionChecker::OfflineMode);
    EXPECT_GE(wall, 3.9);                     // the simulated clock alone would give up sooner
    EXPECT_GE(Time::Now() - simStart, 4.0);

    HttpClient::AbortAll();
    Engine::Reset();
    BuildSettings::Reset();
}

}  // namespace
