/*
 * Checks UdpSocket over real loopback datagrams against a plain blocking socket of the test's own.
 * Sends and receives report through callbacks that run while engine frames are pumped, so a test
 * starts an operation, pumps until its optional is filled, and then looks at the result. Time is
 * simulated at 72 frames a second, so a time-out of five seconds passes without waiting that long
 * in real time. The engine is reset before and after each test, so that nothing queued carries
 * over.
 */
#include "platform/net/UdpSocket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/net/NetPump.h"

using namespace lv;
using lv::test::NetRunFor;
using lv::test::NetRunUntil;

namespace {

// A plain blocking socket of the test's own on 127.0.0.1.
struct Peer {
    int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    uint16_t port = 0;
    // Binds with port 0, so the system picks a free one, and getsockname then tells which. Tests
    // therefore need no fixed port number.
    Peer() {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        socklen_t n = sizeof a;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n);
        port = ntohs(a.sin_port);
        // Two seconds of real time at most: a datagram that never comes fails the test and does
        // not hang it.
        timeval tv{2, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    }
    ~Peer() { ::close(fd); }
    // Returns void because the ASSERT macros can only be used in functions that do.
    void SendTo(uint16_t to, const std::string& text) const {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(to);
        ASSERT_EQ(::sendto(fd, text.data(), text.size(), 0, reinterpret_cast<sockaddr*>(&a), sizeof a),
                  static_cast<ssize_t>(text.size()));
    }
    // Blocks the calling thread without running frames. No value means a time-out or an error; an
    // empty datagram gives an empty string.
    std::optional<std::string> Receive() const {
        char buf[4096];
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n < 0) return std::nullopt;
        return std::string(buf, static_cast<size_t>(n));
    }
};

std::vector<uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

class UdpSocketTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Reset();
        Time::UseSimulated(1.f / 72.f);
    }
    void TearDown() override { Engine::Reset(); }
};

TEST_F(UdpSocketTest, SendsAndReceivesOnTheMainThread) {
    Peer peer;
    std::string why;
    auto socket = UdpSocket::Open("127.0.0.1", 0, false, &why);
    ASSERT_TRUE(socket) << why;
    // Port 0 was asked for, so the socket must report the port it was really given.
    EXPECT_NE(socket->LocalEndpoint().Port, 0);

    std::optional<std::string> sent;
    socket->SendTo(Bytes("hello"), {"127.0.0.1", peer.port}, [&](const std::string& e) { sent = e; });
    EXPECT_FALSE(sent) << "results come through the dispatch queue, not inside the call";
    ASSERT_TRUE(NetRunUntil([&] { return sent.has_value(); }, 1));
    // An empty string stands for success; a failed send passes its reason here.
    EXPECT_EQ(*sent, "");
    EXPECT_EQ(peer.Receive(), "hello");

    std::optional<UdpSocket::Received> got;
    // The bound is in app time: 5 s on the simulated clock. The callback writes to a local, which
    // has to live until the result is in.
    socket->Receive(5, [&](UdpSocket::Received r) { got = std::move(r); });
    peer.SendTo(socket->LocalEndpoint().Port, "answer");
    ASSERT_TRUE(NetRunUntil([&] { return got.has_value(); }, 1));
    EXPECT_EQ(got->Status, UdpSocket::ReceiveStatus::Datagram);
    EXPECT_EQ(std::string(got->Bytes.begin(), got->Bytes.end()), "answer");
    EXPECT_EQ(got->Sender, (UdpEndpoint{"127.0.0.1", peer.port}));
}

TEST_F(UdpSocketTest, TimesOutOnTheAppClock) {
    auto socket = UdpSocket::Open("127.0.0.1", 0, false);
    ASSERT_TRUE(socket);
    std::optional<UdpSocket::Received> got;
    socket->Receive(5, [&](UdpSocket::Received r) { got = std::move(r); });
    // Stops just short of the 5 s limit. The next 0.2 s carry the clock across it, so the time-out
    // may come neither early nor much late.
    NetRunFor(4.9);
    EXPECT_FALSE(got);
    ASSERT_TRUE(NetRunUntil([&] { return got.has_value(); }, 0.2));
    EXPECT_EQ(got->Status, UdpSocket::ReceiveStatus::TimedOut);
    // The socket stays usable after a time-out.
    Peer peer;
    // Without the reset the old time-out result would satisfy the wait below at once.
    got.reset();
    socket->Receive(5, [&](UdpSocket::Received r) { got = std::move(r); });
    peer.SendTo(socket->LocalEndpoint().Port, "late");
    ASSERT_TRUE(NetRunUntil([&] { return got.has_value(); }, 1));
    EXPECT_EQ(got->Status, UdpSocket::ReceiveStatus::Datagram);
}

TEST_F(UdpSocketTest, ADatagramThatArrivedInTimeIsNotOvertakenByTheTimeOut) {
    Peer peer;
    auto socket = UdpSocket::Open("127.0.0.1", 0, false);
    ASSERT_TRUE(socket);
    for (int i = 0; i < 20; ++i) {
        std::optional<UdpSocket::Received> got;
        // Due at the very next frame; the datagram is already queued by then.
        socket->Receive(0.001, [&](UdpSocket::Received r) { got = std::move(r); });
        // A frame lasts 1/72 s, about 13.9 ms, so the 1 ms limit has passed by the next frame. The
        // datagram must still win, and 20 rounds give a race between the two a chance to show.
        peer.SendTo(socket->LocalEndpoint().Port, "in time");
        ASSERT_TRUE(NetRunUntil([&] { return got.has_value(); }, 1));
        ASSERT_EQ(got->Status, UdpSocket::ReceiveStatus::Datagram) << "round " << i;
    }
}

TEST_F(UdpSocketTest, AnOversizedDatagramIsCutAndSaysHowLongItWas) {
    Peer peer;
    auto socket = UdpSocket::Open("127.0.0.1", 0, false);
    ASSERT_TRUE(socket);
    std::optional<UdpSocket::Received> got;
    socket->Receive(5, [&](UdpSocket::Received r) { got = std::move(r); });
    peer.SendTo(socket->LocalEndpoint().Port, std::string(3000, 'x'));
    ASSERT_TRUE(NetRunUntil([&] { return got.has_value(); }, 1));
    // Length is the size as sent, while Bytes holds only the part that was kept. Comparing the two
    // tells a receiver that data was cut off.
    EXPECT_EQ(got->Length, 3000u);
    EXPECT_EQ(got->Bytes.size(), UdpSocket::MaxDatagram);
}

TEST_F(UdpSocketTest, ClosingDropsWhatIsOutstanding) {
    auto socket = UdpSocket::Open("127.0.0.1", 0, false);
    ASSERT_TRUE(socket);
    bool called = false;
    socket->Receive(1, [&](UdpSocket::Received) { called = true; });
    socket->Close();
    // Runs past the 1 s limit of the dropped receive, so neither the close nor the time-out may
    // call back.
    NetRunFor(2);
    EXPECT_FALSE(called);
    EXPECT_FALSE(socket->IsOpen());
    std::optional<UdpSocket::Received> got;
    socket->Receive(1, [&](UdpSocket::Received r) { got = std::move(r); });
    // A receive on a closed socket is still answered, with an error and well before its own limit
    // of 1 s.
    ASSERT_TRUE(NetRunUntil([&] { return got.has_value(); }, 0.1));
    EXPECT_EQ(got->Status, UdpSocket::ReceiveStatus::Error);
}

TEST_F(UdpSocketTest, BadAddressesAndASecondReceiveFail) {
    std::string why;
    // Host names are not looked up, not even localhost; the address must be written in numbers.
    EXPECT_FALSE(UdpSocket::Open("localhost", 0, false, &why));
    EXPECT_NE(why.find("not an IPv4 address"), std::string::npos) << why;
    // Holds its port for the rest of the test, so opening a second socket on it has to fail.
    Peer taken;
    EXPECT_FALSE(UdpSocket::Open("127.0.0.1", taken.port, false, &why));

    auto socket = UdpSocket::Open("127.0.0.1", 0, false);
    ASSERT_TRUE(socket);
    std::optional<UdpSocket::Received> first, second;
    socket->Receive(1, [&](UdpSocket::Received r) { first = std::move(r); });
    socket->Receive(1, [&](UdpSocket::Received r) { second = std::move(r); });
    // Waits only 0.1 s, so the first receive, with its limit of 1 s, must still be pending: the
    // refused second one may not end or replace it.
    ASSERT_TRUE(NetRunUntil([&] { return second.has_value(); }, 0.1));
    EXPECT_EQ(second->Status, UdpSocket::ReceiveStatus::Error);
    EXPECT_FALSE(first);
}

TEST_F(UdpSocketTest, ALoopbackOnlyRunRefusesOtherAddresses) {
    ::setenv("LV_NET_LOOPBACK_ONLY", "1", 1);
    auto socket = UdpSocket::Open("127.0.0.1", 0, true);
    ASSERT_TRUE(socket);
    // 0.0.0.0 is outside 127.0.0.0/8 yet would only reach this machine if it were sent.
    LogCapture log;
    std::optional<std::string> sent;
    socket->SendTo(Bytes("x"), {"0.0.0.0", 9}, [&](const std::string& e) { sent = e; });
    ASSERT_TRUE(NetRunUntil([&] { return sent.has_value(); }, 0.1));
    // The refusal arrives through the callback like any other send result, as a text that is not
    // empty.
    EXPECT_NE(*sent, "");
    EXPECT_TRUE(log.Contains("loopback only")) << log.All();
    EXPECT_TRUE(UdpSocket::IsLoopback("127.255.255.255"));
    EXPECT_FALSE(UdpSocket::IsLoopback("128.0.0.1"));
    EXPECT_FALSE(UdpSocket::IsLoopback("255.255.255.255"));
}

}  // namespace
