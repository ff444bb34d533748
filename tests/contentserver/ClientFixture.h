#pragma once
// The content-server client on a clean engine and scratch folders, with a discovery peer of
// the test's own: a plain UDP socket bound to 127.255.255.255 on a port the system chooses,
// so it hears the client's broadcast and answers whatever the test wants.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "contentserver/CSClient.h"
#include "contentserver/CSSyncPopup.h"
#include "data/BuildSettings.h"
#include "data/Database.h"
#include "menus/CatalogueFixture.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Object.h"
#include "platform/engine/Time.h"
#include "platform/net/NetPump.h"
#include "shell/BrandManager.h"
#include "shell/ConnectionChecker.h"
#include "store/ContentDownloader.h"

namespace lv::test {

struct DiscoveryPeer {
    int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    uint16_t port = 0;
    sockaddr_in client{};  // where the last request came from

    DiscoveryPeer() {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(0x7FFFFFFF);  // 127.255.255.255
        ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        socklen_t n = sizeof a;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n);
        port = ntohs(a.sin_port);
    }
    ~DiscoveryPeer() { ::close(fd); }

    // The next request, waiting at most `seconds` of real time.
    std::optional<std::string> Request(double seconds = 5) {
        timeval tv{static_cast<time_t>(seconds), static_cast<suseconds_t>((seconds - static_cast<time_t>(seconds)) * 1e6)};
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
        char buf[4096];
        socklen_t n = sizeof client;
        const ssize_t got = ::recvfrom(fd, buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&client), &n);
        if (got < 0) return std::nullopt;
        return std::string(buf, static_cast<size_t>(got));
    }
    // Sends `text` to the client that asked last, from a socket on 127.0.0.1.
    void Answer(const std::string& text) const {
        const int out = ::socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in from{};
        from.sin_family = AF_INET;
        from.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(out, reinterpret_cast<sockaddr*>(&from), sizeof from);
        sockaddr_in to = client;
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::sendto(out, text.data(), text.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
        ::close(out);
    }
};

class ClientFixture : public CatalogueFixture {
protected:
    void SetUp() override {
        Reset();
        // Datagrams to anything outside 127.0.0.0/8 are refused, whatever a test sets.
        ::setenv("LV_NET_LOOPBACK_ONLY", "1", 1);
        UseScratchPaths();
        Time::UseSimulated(1.f / 72.f);
        app = Object::Create("App");
        app->DontDestroyOnLoad();
        store = app->AddComponent<ContentDownloader>();
        client = app->AddComponent<CSClient>();
        CSClient::SetBrandId("demo");
        UseServerPorts(peer.port, 9);
    }
    void TearDown() override { Reset(); }

    // The services put their own state back; the run's settings and folders are ours.
    static void Reset() {
        Engine::Reset();
        BuildSettings::Reset();
        Paths::Reset();
    }

    // Discovery to 127.255.255.255 on `discoveryPort`; HTTP on `dataPort` of the answerer.
    static void UseServerPorts(uint16_t discoveryPort, uint16_t dataPort, const std::string& broadcast = "127.255.255.255") {
        BuildSettings s;
        s.ContentServerBroadcast = broadcast;
        s.ContentServerDiscoveryPort = discoveryPort;
        s.ContentServerDataPort = dataPort;
        std::string why;
        ASSERT_TRUE(BuildSettings::Use(s, &why)) << why;
    }

    // Runs a discovery answered correctly by the peer; true when it found the server.
    bool Discover() {
        bool done = false;
        CSClient::FindAsync([&] { done = true; });
        if (!peer.Request()) return false;
        peer.Answer(CSClient::ServerResponse());
        return NetRunUntil([&] { return done; }, 1) && CSClient::ServerHost().has_value();
    }

    DiscoveryPeer peer;
    Object* app = nullptr;
    ContentDownloader* store = nullptr;
    CSClient* client = nullptr;
};

}  // namespace lv::test
